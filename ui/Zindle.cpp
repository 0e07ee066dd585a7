/*
 * Builds the main window from the generated layout, wires its menu handlers and carries out the
 * menu commands on the list of converted lines. The constructor copies the layout's control
 * pointers into the form's own fields, and every handler uses those fields. Opening a file fills
 * the list and enables Save, while Clear empties it and disables Save again, so Save is offered
 * only after a load.
 */
#include "ui/Zindle.h"

#include <string>

#include "conversion/SourceFile.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "ui/Links.h"
#include "ui_Zindle.h"

// The picture of the window and of the program.
#include "ui/Zindle.xpm"

using namespace zindle;
using namespace zindle::platform;

Tfrm_zindle* frm_zindle = nullptr;

namespace {
constexpr const char* kThanks = "Thank you for using Zarvel's ZINDLE PRINTER!";
// Lines joined by LF then CR, as the About box has always had them.
constexpr const char* kAbout =
    "The ZINDLE PRINTER is freeware by Zarvel, 1998-2026\n\r"
    "Release 3.0\n\r"
    "Be aware of updates at Author's web page";
}  // namespace

Tfrm_zindle::Tfrm_zindle() : layout_(new Ui::frm_zindle) {
  layout_->setupUi(this);
  // The open dialog is not part of the stored layout, so it is created here with the form as its
  // parent.
  cmdlg_open = new TOpenDialog(this);
  cmdlg_open->setObjectName("cmdlg_open");
  cmdlg_open->Filter = "Text files|*.txt|R2 abaps source files|*.abp";
  lst_file = layout_->lst_file;
  Rgp_case = layout_->Rgp_case;
  Opt_up = layout_->Opt_up;
  Opt_lw = layout_->Opt_lw;
  MainMenu_zindle = layout_->MainMenu_zindle;
  pdn_file = layout_->pdn_file;
  mnu_open = layout_->mnu_open;
  mnu_save = layout_->mnu_save;
  mnu_exit = layout_->mnu_exit;
  pdn_text = layout_->pdn_text;
  mnu_clear = layout_->mnu_clear;
  pdn_help = layout_->pdn_help;
  mnu_abt = layout_->mnu_abt;
  mnu_mail = layout_->mnu_mail;
  mnu_hpg = layout_->mnu_hpg;
  mnu_znd = layout_->mnu_znd;
  SetProgramIcon(*this, zindle_xpm);
  completeLayout();
}

// This deletes only the Ui holder: the generated class holds raw pointers and has no destructor,
// so the controls themselves are not freed here.
Tfrm_zindle::~Tfrm_zindle() { delete layout_; }

std::span<const TForm::HandlerEntry> Tfrm_zindle::handlers() const {
  static constexpr HandlerEntry kHandlers[] = {
      ZINDLE_HANDLER(Tfrm_zindle, FormClose),      ZINDLE_HANDLER(Tfrm_zindle, mnu_openClick),
      ZINDLE_HANDLER(Tfrm_zindle, mnu_saveClick),  ZINDLE_HANDLER(Tfrm_zindle, mnu_exitClick),
      ZINDLE_HANDLER(Tfrm_zindle, mnu_clearClick), ZINDLE_HANDLER(Tfrm_zindle, mnu_mailClick),
      ZINDLE_HANDLER(Tfrm_zindle, mnu_hpgClick),   ZINDLE_HANDLER(Tfrm_zindle, mnu_zndClick),
      ZINDLE_HANDLER(Tfrm_zindle, mnu_abtClick),
  };
  return kHandlers;
}

// Any state in which the upper-case option is not checked, including neither option checked,
// counts as Lower.
CaseChoice Tfrm_zindle::caseChoice() const {
  return Opt_up->isChecked() ? CaseChoice::Upper : CaseChoice::Lower;
}

void Tfrm_zindle::mnu_openClick() {
  if (!cmdlg_open->Execute()) return;
  BusyCursor busy;
  // The busy cursor and the update guard both stay alive until the function returns, so they cover
  // the whole load.
  auto update = lst_file->BeginUpdate();
  LoadSourceFile(cmdlg_open->FileName, caseChoice(), lst_file->Items());
  mnu_save->setEnabled(true);
}

void Tfrm_zindle::mnu_saveClick() {
  {
    BusyCursor busy;
    SaveSourceFile(cmdlg_open->FileName, lst_file->Items());
  }
  ShowMessage("File: " + cmdlg_open->FileName + " saved.");
}

void Tfrm_zindle::mnu_clearClick() {
  lst_file->Clear();
  mnu_save->setEnabled(false);
}

void Tfrm_zindle::mnu_exitClick() {
  ShowMessage(kThanks);
  Halt(1);
}

void Tfrm_zindle::FormClose() { ShowMessage(kThanks); }

void Tfrm_zindle::mnu_abtClick() { ShowMessage(kAbout); }
void Tfrm_zindle::mnu_mailClick() { ShellOpen(links::kAuthorMail); }
void Tfrm_zindle::mnu_hpgClick() { ShellOpen(links::kAuthorWebSite); }
void Tfrm_zindle::mnu_zndClick() { ShellOpen(links::kProgramWebSite); }
