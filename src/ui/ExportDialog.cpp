/*
 * Collects an export's settings in a form, then runs the export as a job behind a progress box.
 * Accepting the form checks the file name and the performance number, and Request turns the fields
 * into an ExportRequest without checking again, so it is meant to be called once the dialog has
 * been accepted. ExportProgress owns the job and polls it from a timer. A null job_ means the
 * export is over: both the cancel handler and Poll drop the job before they call ended_, so
 * Running() is already false inside that callback.
 */
#include "ui/ExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace orvalis {

namespace {

constexpr int kPollMs = 100;
// The bar counts whole steps: a fraction of 0.4567 shows as 456, and the end is reached only at 1.
constexpr int kProgressSteps = 1000;
constexpr const char* kFilters = "FLAC (*.flac);;WAV (*.wav);;MP3 (*.mp3);;Opus (*.opus *.ogg)";

// A shown name as a file name: without the characters a folder or drive would take.
QString FileNameOf(const std::string& name) {
  QString text = QString::fromStdString(name);
  // Each such character becomes one hyphen: "Dawn: A/B" gives "Dawn- A-B". A slash left in would
  // make the offered path point into a subfolder.
  for (QChar& c : text)
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      c = '-';
  return text;
}

// Rounds to the nearest second before splitting, so the parts carry over properly: 59.6 gives
// "1:00", 3599.6 gives "1:00:00".
QString TimeText(double seconds) {
  const auto s = static_cast<long>(seconds + 0.5);
  return s >= 3600 ? QString::asprintf("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60)
                   : QString::asprintf("%ld:%02ld", s / 60, s % 60);
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent, const std::vector<std::string>& names, int32_t row,
                           bool autoAdvance, uint32_t seed)
    : QDialog(parent), names_(names) {
  setWindowTitle("Export");
  TrackBox = new QComboBox(this);
  TrackBox->setObjectName("TrackBox");
  for (const std::string& name : names)
    TrackBox->addItem(QString::fromStdString(name));
  // A negative row, when no track is selected, offers the first one. The list of names must not be
  // empty, as the file name below is looked up by this index.
  TrackBox->setCurrentIndex(std::max(row, 0));
  LengthBox = new QSpinBox(this);
  LengthBox->setObjectName("LengthBox");
  LengthBox->setRange(static_cast<int>(render::kShortestExport / 60),
                      static_cast<int>(render::kLongestExport / 60));
  LengthBox->setValue(60);
  LengthBox->setSuffix(" min");
  AutoAdvanceBox = new QCheckBox("&Auto advance", this);
  AutoAdvanceBox->setObjectName("AutoAdvanceBox");
  AutoAdvanceBox->setChecked(autoAdvance);
  FadeBox = new QSpinBox(this);
  FadeBox->setObjectName("FadeBox");
  // The longest fade equals the shortest export, so a fade fits into whatever length is chosen.
  FadeBox->setRange(0, static_cast<int>(render::kShortestExport));
  FadeBox->setValue(10);
  FadeBox->setSuffix(" s");
  // Qt shows this text in place of the number at the box's minimum, here 0.
  FadeBox->setSpecialValueText("none (a cut)");
  PerformanceEdit = new QLineEdit(QString::number(seed), this);
  PerformanceEdit->setObjectName("PerformanceEdit");
  // Ten digits can still exceed 32 bits, and an empty field is not prevented here either; accept()
  // refuses both.
  PerformanceEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{1,10}"), PerformanceEdit));
  PerformanceEdit->setToolTip("The same number, track, length and fade give the same file");
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  FileEdit = new QLineEdit(
      QDir(music.isEmpty() ? QDir::homePath() : music)
          .filePath(FileNameOf(names[static_cast<size_t>(TrackBox->currentIndex())]) + ".flac"),
      this);
  FileEdit->setObjectName("FileEdit");
  BrowseButton = new QPushButton("&Browse...", this);
  BrowseButton->setObjectName("BrowseButton");
  // Stays hidden until accept() finds something to say; it is looked up there by its object name.
  auto* problem = new QLabel(this);
  problem->setObjectName("ProblemLabel");
  problem->setStyleSheet("color: #b00000");
  problem->hide();
  Buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  Buttons->addButton("&Export", QDialogButtonBox::AcceptRole)->setObjectName("ExportButton");

  auto* file = new QHBoxLayout;
  file->addWidget(FileEdit, 1);
  file->addWidget(BrowseButton);
  auto* form = new QFormLayout(this);
  form->addRow("&Track:", TrackBox);
  form->addRow("&Length:", LengthBox);
  form->addRow("", AutoAdvanceBox);
  form->addRow("&Fade at the end:", FadeBox);
  form->addRow("&Performance:", PerformanceEdit);
  form->addRow("F&ile:", file);
  form->addRow(problem);
  form->addRow(Buttons);

  chooseFile = [](QWidget* owner, const QString& start) {
    return QFileDialog::getSaveFileName(owner, "Export", start, kFilters);
  };
  connect(BrowseButton, &QPushButton::clicked, this, [this] {
    const QString chosen = chooseFile(this, FileEdit->text());
    // A cancelled dialog returns an empty name, and the field keeps its text.
    if (!chosen.isEmpty())
      FileEdit->setText(chosen);
  });
  // The file follows the track while its name is the one offered.
  connect(TrackBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The folder and the last extension stay, so the chosen format does too: "/m/A.wav" becomes
    // "/m/B.wav" for track B.
    const QFileInfo info(FileEdit->text());
    FileEdit->setText(
        info.dir().filePath(FileNameOf(names_[static_cast<size_t>(index)]) + "." + info.suffix()));
  });
  connect(Buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &ExportDialog::reject);
}

render::ExportRequest ExportDialog::Request(const std::string& dataFolder) const {
  render::ExportRequest request;
  request.row = TrackBox->currentIndex();
  request.trackName = names_[static_cast<size_t>(request.row)];
  request.dataFolder = dataFolder;
  request.seconds = int64_t{LengthBox->value()} * 60;
  request.autoAdvance = AutoAdvanceBox->isChecked();
  request.fadeSeconds = FadeBox->value();
  // The cast loses nothing once accept() has passed; without that check 4294967296 would turn into
  // 0.
  request.seed = static_cast<uint32_t>(PerformanceEdit->text().toULongLong());
  request.file = FileEdit->text().toStdString();
  return request;
}

// The first check that fails shows its message and returns, which leaves the dialog open for a
// correction.
void ExportDialog::accept() {
  auto* problem = findChild<QLabel*>("ProblemLabel");
  const auto say = [problem](const QString& text) {
    problem->setText(text);
    problem->show();
  };
  const std::string file = FileEdit->text().toStdString();
  if (!render::SoundFormatOf(file)) {
    say("The file's name must end in .flac, .wav, .mp3, .opus or .ogg.");
    return;
  }
  bool ok = false;
  const qulonglong seed = PerformanceEdit->text().toULongLong(&ok);
  // ok is false for an empty field, while 9999999999 parses but lies above the 32-bit limit.
  if (!ok || seed > UINT32_MAX) {
    say("The performance number is 0 to 4294967295.");
    return;
  }
  QDialog::accept();
}

ExportProgress::ExportProgress(QWidget* parent, render::ExportRequest request,
                               std::function<void(const std::string& message, bool done)> ended)
    : QProgressDialog(parent), ended_(std::move(ended)) {
  setObjectName("ExportProgress");
  setWindowTitle("Export");
  setLabelText(QString("Exporting %1...").arg(QString::fromStdString(request.trackName)));
  setRange(0, kProgressSteps);
  // Otherwise the box would reset and hide itself as soon as the bar is full, which is for the
  // owner to decide after ended_.
  setAutoReset(false);
  setAutoClose(false);
  // Qt otherwise holds a progress box back for a few seconds in case the work is short.
  setMinimumDuration(0);
  setWindowModality(Qt::WindowModal);
  // The request is moved away here, so the label above has to read the track's name first; later
  // reads go through the job.
  job_ = std::make_unique<render::ExportJob>(std::move(request));
  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, &ExportProgress::Poll);
  poll_->start(kPollMs);
  // A cancel waits at most for the frame being rendered, and removes the file begun.
  connect(this, &QProgressDialog::canceled, this, [this] {
    // Closing the box also emits canceled, even after the job has ended; without this test ended_
    // would be called again.
    if (!job_)
      return;
    poll_->stop();
    job_.reset();
    ended_("", false);
  });
}

ExportProgress::~ExportProgress() = default;

void ExportProgress::Poll() {
  if (!job_)
    return;
  const double fraction = job_->Fraction();
  setValue(static_cast<int>(fraction * kProgressSteps));
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // Assumes the rest goes at the average speed so far: 30 s for a fraction of 0.25 leaves 30 *
  // 0.75 / 0.25 = 90 s, shown as "1:30". At 0 there is no speed yet, and the division would fail.
  if (fraction > 0)
    setLabelText(QString("Exporting %1...\nTime left: %2")
                     .arg(QString::fromStdString(job_->Request().trackName),
                          TimeText(elapsed * (1 - fraction) / fraction)));
  if (!job_->Finished())
    return;
  poll_->stop();
  // Both texts are copied because the job they come from is destroyed before the message is built.
  const std::string error = job_->Error();
  const std::string file = job_->Request().file;
  job_.reset();
  if (error.empty())
    ended_("Exported to " + file, true);
  else
    ended_("The export failed: " + error, false);
}

} // namespace orvalis
