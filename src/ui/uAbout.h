#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TForm2;
}

namespace orvalis {

class TAlphaImage;

// The project's own page, opened by the Website button.
inline constexpr const char* kWebsite = ORVALIS_WEBSITE;

// The About box: the program's picture, its terms and credits, the Website and OK buttons.
// Made once, hidden, at start-up (which loads the picture), and shown modally on demand.
class TForm2 : public QDialog {
  Q_OBJECT
public:
  // openUrl opens a web address with the desktop's default handler unless given.
  explicit TForm2(QWidget* parent = nullptr, std::function<void(const QString&)> openUrl = {});
  ~TForm2() override;

  TAlphaImage* AboutPicture() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void AboutFormCreate();
  void WebsiteButtonClick();

  std::unique_ptr<Ui::TForm2> ui_;
  std::function<void(const QString&)> openUrl_;
};

// Loads a PNG from the program's resources into the control and repaints it; a missing or
// broken picture leaves the control empty, without a message.
void LoadResourcePicture(TAlphaImage& image, const QString& resource);

} // namespace orvalis
