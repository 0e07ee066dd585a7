// window_bench load|window FILE: the time of LoadSourceFile alone, or of Open in the real window
// until the list shows its last line; prints seconds and peak memory.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <cstring>

#include "conversion/SourceFile.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/OpenDialog.h"
#include "ui/Zindle.h"

namespace {

class AnswerWith : public zindle::platform::QtDialogHost {
 public:
  explicit AnswerWith(const char* fileName) : fileName_(fileName) {}
  bool runOpenDialog(zindle::platform::TOpenDialog& dialog) override {
    dialog.FileName = fileName_;
    return true;
  }

 private:
  const char* fileName_;
};

double PeakMegabytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s load|window FILE\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  QElapsedTimer timer;
  if (std::strcmp(argv[1], "load") == 0) {
    zindle::LineList lines;
    timer.start();
    zindle::LoadSourceFile(argv[2], zindle::CaseChoice::Upper, lines);
    std::printf("%.3f %.1f %zu\n", static_cast<double>(timer.nsecsElapsed()) / 1e9, PeakMegabytes(),
                lines.size());
    return 0;
  }
  zindle::platform::LoadPlatformResources();
  AnswerWith host(argv[2]);
  zindle::platform::SetDialogHost(&host);
  Tfrm_zindle form;
  form.show();
  QApplication::processEvents();
  timer.start();
  form.mnu_open->trigger();
  form.lst_file->scrollToBottom();
  form.lst_file->repaint();
  QApplication::processEvents();
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  QScrollBar* bar = form.lst_file->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum() && bar->maximum() > 0;
  // Scrolling: a page down from the top, repainted.
  timer.start();
  form.lst_file->scrollToRow(0);
  for (int i = 0; i < 100; ++i) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    form.lst_file->viewport()->repaint();
  }
  const double pageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / 100;
  std::printf("%.3f %.1f %zu %s %.2f\n", seconds, PeakMegabytes(), form.lst_file->Items().size(),
              atEnd ? "at-end" : "NOT-AT-END", pageMs);
  return 0;
}
