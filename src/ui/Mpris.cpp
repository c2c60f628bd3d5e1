/*
 * Offers the player on D-Bus under the MPRIS interfaces, so that desktop media controls can show
 * and steer it. The service object carries two adaptors, which answer property reads from
 * MediaControls and the form and pass commands on to them. After a transport command the form
 * refreshes itself; its StateShown signal then leads to Publish, which collects the pending
 * changes into one PropertiesChanged signal. If the bus or the service name cannot be had, the
 * program runs on and nothing is sent.
 */
#include "ui/Mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <utility>

#include "player/MediaControls.h"
#include "ui/WindowActivation.h"
#include "ui/uPlayer.h"

namespace orvalis {

namespace {

const QString kServiceName = "org.mpris.MediaPlayer2.orvalis";
const QString kObjectPath = "/org/mpris/MediaPlayer2";
const QString kPlayerInterface = "org.mpris.MediaPlayer2.Player";
// Names a row in mpris:trackid; the paths below /org/mpris are the protocol's own.
const QString kTrackPath = "/org/thandry/Orvalis/Track/";
// The artist and the album of every track.
const QString kGame = "Myst III: Exile";

// The Player interface's properties and the changes that touch them; the others never
// change.
constexpr std::pair<MediaChange, const char*> kChangingProperties[] = {
    {mcStatus, "PlaybackStatus"},
    {mcTrack, "Metadata"},
    {mcVolume, "Volume"},
    {mcCanGoNext, "CanGoNext"},
    {mcCanGoPrevious, "CanGoPrevious"},
    {mcCanPause, "CanPause"},
    {mcCanPlay, "CanPlay"},
};

QString StatusName(PlaybackStatus status) {
  switch (status) {
  case pbPlaying:
    return "Playing";
  case pbPaused:
    return "Paused";
  case pbStopped:
    break;
  }
  // Reached for pbStopped and for a value outside the enumeration. Clients compare these three
  // words literally, so they must not be translated or reworded.
  return "Stopped";
}

// org.mpris.MediaPlayer2: who the player is, Raise and Quit.
class MprisRoot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(bool CanRaise READ Yes)
  Q_PROPERTY(bool CanQuit READ Yes)
  Q_PROPERTY(bool HasTrackList READ No)
  Q_PROPERTY(QStringList SupportedUriSchemes READ None)
  Q_PROPERTY(QStringList SupportedMimeTypes READ None)
public:
  MprisRoot(QObject* parent, TPlayerForm& form) : QDBusAbstractAdaptor(parent), form_(form) {}

  QString Identity() const { return "Orvalis"; }
  QString DesktopEntry() const { return "org.thandry.Orvalis"; }
  bool Yes() const { return true; }
  bool No() const { return false; }
  QStringList None() const { return {}; }

public slots:
  void Raise() { ShowAndActivate(form_); }
  // Closed after the reply has gone out, the way the close box closes it: playback stops
  // and the names are saved.
  void Quit() { QMetaObject::invokeMethod(&form_, "close", Qt::QueuedConnection); }

private:
  TPlayerForm& form_;
};

// org.mpris.MediaPlayer2.Player: the transport, the current track and the volume. The
// music has no length and no position, so nothing seeks.
class MprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ Status)
  Q_PROPERTY(double Rate READ One WRITE SetRate)
  Q_PROPERTY(double MinimumRate READ One)
  Q_PROPERTY(double MaximumRate READ One)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Zero)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ No)
  Q_PROPERTY(bool CanControl READ Yes)
public:
  MprisPlayer(QObject* parent, MediaControls& controls, TPlayerForm& form, QString artUrl)
      : QDBusAbstractAdaptor(parent), controls_(controls), form_(form), artUrl_(std::move(artUrl)) {
  }

  // Nothing is cached in the adaptor: each getter asks the controls for their present state, so a
  // client's read and the values sent by Publish agree with the player.
  QString Status() const { return StatusName(controls_.State().status); }
  double One() const { return 1.0; }
  void SetRate(double) {} // the one rate is 1.0
  QVariantMap Metadata() const {
    const MediaState state = controls_.State();
    // A negative track means there is no current one, and the map stays empty.
    if (state.track < 0)
      return {};
    // The id counts rows from 0 and the track number from 1: row 0 has an id ending in "Track/0"
    // and the number 1. The id is wrapped in QDBusObjectPath because a plain QString would go out
    // with the wrong D-Bus type.
    QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                               kTrackPath + QString::number(state.track)))},
                         {"xesam:title", QString::fromStdString(state.title)},
                         {"xesam:artist", QStringList{kGame}},
                         {"xesam:album", kGame},
                         {"xesam:trackNumber", state.track + 1}};
    if (!artUrl_.isEmpty())
      metadata.insert("mpris:artUrl", artUrl_);
    return metadata;
  }
  double Volume() const { return VolumeOf(controls_.State().volumePosition); }
  void SetVolume(double volume) {
    controls_.SetVolume(volume);
    form_.RefreshTransport();
  }
  qlonglong Zero() const { return 0; }
  bool CanGoNext() const { return controls_.State().canGoNext; }
  bool CanGoPrevious() const { return controls_.State().canGoPrevious; }
  bool CanPause() const { return controls_.State().canPause; }
  bool CanPlay() const { return controls_.State().canPlay; }
  bool Yes() const { return true; }
  bool No() const { return false; }

public slots:
  void Next() { Run(&MediaControls::Next); }
  void Previous() { Run(&MediaControls::Previous); }
  void Pause() { Run(&MediaControls::Pause); }
  void PlayPause() { Run(&MediaControls::PlayPause); }
  void Stop() { Run(&MediaControls::Stop); }
  void Play() { Run(&MediaControls::Play); }
  // CanSeek reads false, so this call and SetPosition are accepted and change nothing.
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath&, qlonglong) {}
  void OpenUri(const QString&) {} // no URI scheme is supported

signals:
  void Seeked(qlonglong Position);

private:
  // A command, then the window shows its outcome (and so announces the changes).
  void Run(void (MediaControls::*command)()) {
    (controls_.*command)();
    form_.Refresh();
  }

  // Held by reference, like the form: both must outlive the service that owns this adaptor.
  MediaControls& controls_;
  TPlayerForm& form_;
  QString artUrl_;
};

} // namespace

MprisService::MprisService(QDBusConnection bus, MediaControls& controls, TPlayerForm& form,
                           QString artUrl)
    : bus_(std::move(bus)), controls_(controls) {
  // No pointer is kept, as the service is the parent and deletes the adaptor. Both adaptors are
  // made before the object is registered, so that the first caller finds them in place.
  new MprisRoot(this, form);
  player_ = new MprisPlayer(this, controls, form, std::move(artUrl));
  connect(&form, &TPlayerForm::StateShown, this, &MprisService::Publish);
  // The object goes on the bus before the name, so a client that sees the name appear can already
  // call it.
  if (!bus_.isConnected() || !bus_.registerObject(kObjectPath, this))
    return;
  // Fails, for example, when another running instance holds the name; the object is then taken off
  // the bus again, and registered_ stays false for Publish and the destructor.
  registered_ = bus_.registerService(kServiceName);
  if (!registered_)
    bus_.unregisterObject(kObjectPath);
}

MprisService::~MprisService() {
  if (!registered_)
    return;
  // The reverse of the constructor's order: the name goes first, so it never stands for an object
  // that is gone.
  bus_.unregisterService(kServiceName);
  bus_.unregisterObject(kObjectPath);
}

void MprisService::Publish() {
  // The changes are taken before registered_ is tested, so they are collected even when there is
  // nobody to tell.
  const uint8_t changes = controls_.TakeChanges();
  if (changes == 0 || !registered_)
    return;
  QVariantMap changed;
  // The changes are bits, so several can be set at once: with mcStatus and mcVolume the map gets
  // PlaybackStatus and Volume. The values are read by name through the adaptor's Q_PROPERTY
  // entries, so a name in the table has to match its declaration exactly.
  for (const auto& [change, name] : kChangingProperties)
    if (changes & change)
      changed.insert(name, player_->property(name));
  // Built by hand because Qt's adaptors do not announce property changes by themselves.
  QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties",
                                                   "PropertiesChanged");
  // The order is fixed by the signal: the interface, the changed values, then the names of
  // properties changed without a value. The last list is empty, as each changed property is sent
  // with its value.
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}

} // namespace orvalis

#include "Mpris.moc"
