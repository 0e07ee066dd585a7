// Start-up only: the application, its main window from the stored layout, the message loop.
#include "platform/Application.h"
#include "ui/Zindle.h"

int main(int argc, char** argv) {
  zindle::platform::TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(frm_zindle);
  return application.Run();
}
