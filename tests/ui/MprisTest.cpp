// The player on a private session bus, called as a desktop calls it: each MPRIS call ends
// in the transport state the window's own buttons and keys would give, and every change is
// announced once, with exactly the properties that changed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Patience.h"
#include "PrivateBus.h"
#include "TrackHarness.h"
#include "player/MediaControls.h"
#include "player/Session.h"
#include "player/TrackNames.h"
#include "ui/Mpris.h"
#include "ui/uPlayer.h"

namespace orvalis::testing {
namespace {

const QString kService = "org.mpris.MediaPlayer2.orvalis";
const QString kPath = "/org/mpris/MediaPlayer2";
const QString kRoot = "org.mpris.MediaPlayer2";
const QString kPlayer = "org.mpris.MediaPlayer2.Player";
const QString kProperties = "org.freedesktop.DBus.Properties";

// A value as text: maps sorted by key, object paths as their path, so that a whole
// PropertiesChanged can be compared with one line of a table.
std::string Show(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QDBusVariant>())
    return Show(value.value<QDBusVariant>().variant());
  if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentType() == QDBusArgument::MapType)
      return Show(qdbus_cast<QVariantMap>(argument));
    return Show(qdbus_cast<QStringList>(argument));
  }
  if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
    return value.value<QDBusObjectPath>().path().toStdString();
  if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
    std::string text = "{";
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
      text += (text.size() > 1 ? ", " : "") + it.key().toStdString() + "=" + Show(it.value());
    return text + "}";
  }
  if (value.metaType() == QMetaType::fromType<QStringList>())
    return "[" + value.toStringList().join(",").toStdString() + "]";
  if (value.metaType() == QMetaType::fromType<bool>())
    return value.toBool() ? "true" : "false";
  return value.toString().toStdString();
}

// One connection to the private bus, closed when it goes.
struct Connection {
  explicit Connection(const std::string& address) {
    static int count = 0;
    name = "mpris-test-" + QString::number(++count);
    bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(address), name));
  }
  ~Connection() {
    bus.reset();
    QDBusConnection::disconnectFromBus(name);
  }
  QString name;
  std::unique_ptr<QDBusConnection> bus;
};

} // namespace

// The Player interface's PropertiesChanged, as the test's client receives them.
class ChangeRecorder : public QObject {
  Q_OBJECT
public:
  std::vector<std::string> changes;
public slots:
  void Changed(const QString& interface, const QVariantMap& changed, const QStringList& gone) {
    changes.push_back(interface.toStdString() + " " + Show(changed) +
                      (gone.isEmpty() ? "" : " invalidated " + Show(gone)));
  }
};

namespace {

// The window's hooks: only the close, which ends the session as the program's does, counted.
TPlayerForm::Hooks CountingSaves(int& saves, TrackHarness& h, TrackNames& names) {
  TPlayerForm::Hooks hooks;
  hooks.closing = [&] {
    ++saves;
    EndSession(h.engine, names);
  };
  return hooks;
}

// The window, its player and the MPRIS service on a private bus, and a client on that bus.
struct Rig {
  explicit Rig(QString art = {}) : artUrl(std::move(art)) {
    form.FormCreate();
    form.show();
    client.bus->connect(kService, kPath, kProperties, "PropertiesChanged", &recorder,
                        SLOT(Changed(QString, QVariantMap, QStringList)));
  }

  QDBusMessage Call(const QString& interface, const QString& method,
                    const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    message.setArguments(args);
    const QDBusMessage reply = Answer(message);
    Settle();
    return reply;
  }
  // Every signal the service sent before answering a call has arrived once a later call
  // is answered.
  void Settle() {
    Answer(QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Peer", "Ping"));
    QCoreApplication::processEvents();
  }
  // Sends the call and serves this process's events, the service's among them, until its
  // answer is in. Qt's own blocking call that serves events (BlockWithGui) can miss an
  // answer that comes before it starts to wait, and then waits for ever.
  QDBusMessage Answer(const QDBusMessage& message) {
    const QDBusPendingCall pending = client.bus->asyncCall(message, 5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, kPatienceMs))
        << "no answer to " << message.member().toStdString();
    return pending.reply();
  }
  QVariant Get(const QString& interface, const QString& name) {
    const QDBusMessage reply = Call(kProperties, "Get", {interface, name});
    return reply.arguments().isEmpty() ? QVariant() : reply.arguments()[0];
  }
  QDBusMessage Set(const QString& interface, const QString& name, const QVariant& value) {
    return Call(kProperties, "Set", {interface, name, QVariant::fromValue(QDBusVariant(value))});
  }
  std::vector<std::string> TakeChanges() {
    Settle();
    return std::exchange(recorder.changes, {});
  }

  PrivateBus bus;
  Connection service{bus.Address()};
  Connection client{bus.Address()};
  TrackHarness h;
  TrackNames names{h.player};
  int saves = 0;
  TPlayerForm form{h.engine, h.player, names, CountingSaves(saves, h, names)};
  MediaControls controls{h.player};
  QString artUrl;
  MprisService mpris{*service.bus, controls, form, artUrl};
  ChangeRecorder recorder;
};

const std::string kChanged = "org.mpris.MediaPlayer2.Player ";

std::string Row(int row, const std::string& title) {
  return "{mpris:trackid=/org/thandry/Orvalis/Track/" + std::to_string(row) +
         ", xesam:album=Myst III: Exile, xesam:artist=[Myst III: Exile], xesam:title=" + title +
         ", xesam:trackNumber=" + std::to_string(row + 1) + "}";
}

TEST(Mpris, RegistersTheNameAndObject) {
  Rig rig;
  ASSERT_TRUE(rig.mpris.Registered());
  EXPECT_EQ(Show(rig.Get(kRoot, "Identity")), "Orvalis");
  const QDBusMessage all = rig.Call(kProperties, "GetAll", {kRoot});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
  EXPECT_EQ(Show(all.arguments()[0]),
            "{CanQuit=true, CanRaise=true, DesktopEntry=org.thandry.Orvalis, HasTrackList=false, "
            "Identity=Orvalis, SupportedMimeTypes=[], SupportedUriSchemes=[]}");
}

TEST(Mpris, PlayerPropertiesAtStart) {
  Rig rig;
  const QDBusMessage all = rig.Call(kProperties, "GetAll", {kPlayer});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
  // No LoopStatus, no Shuffle, no length: the music has no end.
  EXPECT_EQ(Show(all.arguments()[0]),
            "{CanControl=true, CanGoNext=false, CanGoPrevious=false, CanPause=false, "
            "CanPlay=false, CanSeek=false, MaximumRate=1, Metadata={}, MinimumRate=1, "
            "PlaybackStatus=Stopped, Position=0, Rate=1, Volume=1}");
}

struct CallCase {
  const char* what;
  std::function<void(Rig&)> before; // done through the window
  QString method;
  std::string status; // PlaybackStatus afterwards
  int32_t currentTrack;
  std::vector<std::string> changes; // PropertiesChanged after the call
};

TEST(Mpris, CallsDriveTheTransportAndAnnounceWhatChanged) {
  auto none = [](Rig&) {};
  auto playing = [](int32_t row) {
    return [row](Rig& rig) {
      rig.h.player.SelectRow(row);
      rig.form.PlayButton->click();
    };
  };
  auto paused = [&](int32_t row) {
    return [row, playing](Rig& rig) {
      playing(row)(rig);
      rig.form.PauseButton->click();
    };
  };
  const CallCase cases[] = {
      {"PlayPause from the start",
       none,
       "PlayPause",
       "Playing",
       0,
       {kChanged + "{CanGoNext=true, CanPause=true, CanPlay=true, Metadata=" + Row(0, "MENU") +
        ", PlaybackStatus=Playing}"}},
      {"PlayPause while playing",
       playing(0),
       "PlayPause",
       "Paused",
       0,
       {kChanged + "{PlaybackStatus=Paused}"}},
      {"PlayPause while paused",
       paused(0),
       "PlayPause",
       "Playing",
       0,
       {kChanged + "{PlaybackStatus=Playing}"}},
      {"Next at row 26", playing(26), "Next", "Playing", 26, {}},
      {"Next at row 25",
       playing(25),
       "Next",
       "Playing",
       26,
       {kChanged + "{CanGoNext=false, Metadata=" + Row(26, "End Credits") + "}"}},
      {"Previous at row 0", playing(0), "Previous", "Playing", 0, {}},
      {"Previous at row 1",
       playing(1),
       "Previous",
       "Playing",
       0,
       {kChanged + "{CanGoPrevious=false, Metadata=" + Row(0, "MENU") + "}"}},
      {"Play while playing", playing(5), "Play", "Playing", 5, {}},
      {"Play while paused",
       paused(5),
       "Play",
       "Playing",
       5,
       {kChanged + "{PlaybackStatus=Playing}"}},
      {"Pause while paused", paused(5), "Pause", "Paused", 5, {}},
      {"Pause while playing",
       playing(5),
       "Pause",
       "Paused",
       5,
       {kChanged + "{PlaybackStatus=Paused}"}},
      {"Stop while playing",
       playing(5),
       "Stop",
       "Stopped",
       -1,
       {kChanged + "{CanGoNext=false, CanGoPrevious=false, CanPause=false, "
                   "PlaybackStatus=Stopped}"}},
      {"Seek", playing(5), "Seek", "Playing", 5, {}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    c.before(rig);
    rig.TakeChanges();
    const QVariantList args =
        c.method == "Seek" ? QVariantList{QVariant::fromValue(qlonglong(5000000))} : QVariantList{};
    const QDBusMessage reply = rig.Call(kPlayer, c.method, args);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(Show(rig.Get(kPlayer, "PlaybackStatus")), c.status);
    EXPECT_EQ(rig.h.player.CurrentTrack(), c.currentTrack);
    EXPECT_EQ(rig.TakeChanges(), c.changes);
    // The window shows what the call did.
    EXPECT_EQ(rig.form.PauseButton->isEnabled(), c.status != "Stopped");
    EXPECT_EQ(rig.form.TrackList->currentRow(), rig.h.player.SelectedRow());
  }
}

TEST(Mpris, VolumeIsTheVolumeBarBothWays) {
  Rig rig;
  const QDBusMessage set = rig.Set(kPlayer, "Volume", 0.25);
  EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
  EXPECT_EQ(rig.form.VolumeBar->value(), 2500);
  EXPECT_EQ(rig.h.audio.globalVolume, 2500u);
  EXPECT_EQ(rig.TakeChanges(), std::vector<std::string>{kChanged + "{Volume=0.25}"});

  rig.form.VolumeBar->setValue(7500); // the user moves the slider
  EXPECT_EQ(rig.h.audio.globalVolume, 7500u);
  EXPECT_EQ(Show(rig.Get(kPlayer, "Volume")), "0.75");
  EXPECT_EQ(rig.TakeChanges(), std::vector<std::string>{kChanged + "{Volume=0.75}"});

  rig.Set(kPlayer, "Volume", 3.0); // beyond the bar's end
  EXPECT_EQ(rig.form.VolumeBar->value(), 10000);
  EXPECT_EQ(rig.TakeChanges(), std::vector<std::string>{kChanged + "{Volume=1}"});
  rig.Set(kPlayer, "Volume", 1.0); // no change, nothing to announce
  EXPECT_EQ(rig.TakeChanges(), std::vector<std::string>{});
}

// Stopped, the panel shows the selected row, which Play plays; with none Play is not
// offered. Every row has the game as its artist and the program's icon as its picture.
TEST(Mpris, WhileStoppedTheSelectedRowIsShownAndPlayable) {
  Rig rig("file:///usr/share/icons/hicolor/256x256/apps/orvalis.png");
  rig.h.player.SelectRow(4);
  rig.form.Refresh();
  const std::string row4 =
      "{mpris:artUrl=file:///usr/share/icons/hicolor/256x256/apps/orvalis.png, "
      "mpris:trackid=/org/thandry/Orvalis/Track/4, xesam:album=Myst III: Exile, "
      "xesam:artist=[Myst III: Exile], xesam:title=LEOF_OS_MUSIC, xesam:trackNumber=5}";
  EXPECT_EQ(rig.TakeChanges(),
            std::vector<std::string>{kChanged + "{CanPlay=true, Metadata=" + row4 + "}"});
  EXPECT_EQ(Show(rig.Get(kPlayer, "Metadata")), row4);
  rig.Call(kPlayer, "Play");
  EXPECT_EQ(rig.h.player.CurrentTrack(), 4);
  rig.form.StopButton->click();
  rig.TakeChanges();
  rig.h.player.SelectRow(-1);
  rig.form.Refresh();
  EXPECT_EQ(rig.TakeChanges(), std::vector<std::string>{kChanged + "{CanPlay=false, Metadata={}}"});
}

TEST(Mpris, TheTitleFollowsRenamesAndRestores) {
  Rig rig;
  rig.h.player.SelectRow(8);
  rig.form.PlayButton->click();
  rig.TakeChanges();
  rig.names.MouseDown(8);
  rig.names.Rename("The theme");
  rig.form.Refresh(); // as the rename box does when it closes
  EXPECT_EQ(Show(rig.Get(kPlayer, "Metadata")), Row(8, "The theme"));
  EXPECT_EQ(rig.TakeChanges(),
            std::vector<std::string>{kChanged + "{Metadata=" + Row(8, "The theme") + "}"});
  rig.form.RestoreNameItem->trigger();
  EXPECT_EQ(rig.TakeChanges(),
            std::vector<std::string>{kChanged + "{Metadata=" + Row(8, "MA_THEME") + "}"});
}

TEST(Mpris, TheWindowsOwnButtonsAreAnnounced) {
  Rig rig;
  rig.h.player.SelectRow(3);
  rig.form.PlayButton->click();
  rig.form.PauseButton->click();
  EXPECT_EQ(rig.TakeChanges(),
            (std::vector<std::string>{kChanged +
                                          "{CanGoNext=true, CanGoPrevious=true, "
                                          "CanPause=true, CanPlay=true, Metadata=" +
                                          Row(3, "LEOF_SAAV") + ", PlaybackStatus=Playing}",
                                      kChanged + "{PlaybackStatus=Paused}"}));
}

TEST(Mpris, RaiseShowsTheWindowAndQuitClosesItAsItsCloseBoxDoes) {
  Rig rig;
  rig.form.showMinimized();
  EXPECT_EQ(rig.Call(kRoot, "Raise").type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(rig.form.isMinimized());
  EXPECT_TRUE(rig.form.isVisible());

  rig.h.player.SelectRow(2);
  rig.form.PlayButton->click();
  EXPECT_EQ(rig.Call(kRoot, "Quit").type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.form.isVisible(); }, kPatienceMs));
  EXPECT_EQ(rig.saves, 1);
  EXPECT_EQ(rig.h.player.CurrentTrack(), -1);
  EXPECT_FALSE(rig.h.audio.initialised); // the close box shuts the audio down
}

// Without a bus the window works as before and nothing is said.
TEST(Mpris, WithoutABusNothingIsRegisteredAndNothingSaid) {
  static std::vector<std::string> messages;
  messages.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        messages.push_back(text.toStdString());
      });
  {
    QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus");
    TrackHarness h;
    TrackNames names(h.player);
    TPlayerForm form(h.engine, h.player, names, {});
    MediaControls controls(h.player);
    MprisService mpris(none, controls, form);
    EXPECT_FALSE(mpris.Registered());
    h.player.SelectRow(1);
    form.PlayButton->click();
    EXPECT_EQ(h.player.CurrentTrack(), 1);
  }
  QDBusConnection::disconnectFromBus("no-bus");
  qInstallMessageHandler(previous);
  EXPECT_EQ(messages, std::vector<std::string>{});
}

} // namespace
} // namespace orvalis::testing

#include "MprisTest.moc"
