#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace orvalis {

class MediaControls;
class TPlayerForm;

// The player on the session bus as an MPRIS 2 media player, org.mpris.MediaPlayer2.orvalis,
// so that media keys, a desktop's media panel and playerctl drive it. A thin adaptor: the
// state and the commands are the MediaControls', the window is raised and closed as its
// own controls do it, and every change the window shows is announced with
// PropertiesChanged. While stopped the metadata are the selected row's, the one Play would
// play. Without a bus (a console, a container) it does nothing and says nothing.
class MprisService : public QObject {
  Q_OBJECT
public:
  // artUrl: the program's icon as a file URL for the panel's picture; empty for none.
  MprisService(QDBusConnection bus, MediaControls& controls, TPlayerForm& form,
               QString artUrl = {});
  ~MprisService() override;

  bool Registered() const { return registered_; }

private:
  void Publish();

  QDBusConnection bus_;
  MediaControls& controls_;
  QObject* player_ = nullptr; // the Player interface's adaptor
  bool registered_ = false;
};

} // namespace orvalis
