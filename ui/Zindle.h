/*
 * Declares the main window, a TForm whose public control pointers mirror the generated layout's
 * controls and whose public handlers are named in the handler table in the .cpp. The layout is
 * held by a pointer to a forward-declared class, so this header does not need the generated
 * header. The constructor creates that layout and the destructor deletes it.
 */
#pragma once

#include "conversion/CaseChoice.h"
#include "platform/Controls.h"
#include "platform/Form.h"

namespace Ui {
class frm_zindle;
}

// The main window: the converted lines, the case choice and the menus.
class Tfrm_zindle : public zindle::platform::TForm {
 public:
  Tfrm_zindle();
  ~Tfrm_zindle() override;

  zindle::platform::TOpenDialog* cmdlg_open;
  zindle::platform::TListBox* lst_file;
  zindle::platform::TRadioGroup* Rgp_case;
  zindle::platform::TRadioButton* Opt_up;
  zindle::platform::TRadioButton* Opt_lw;
  zindle::platform::TMainMenu* MainMenu_zindle;
  zindle::platform::TMenu* pdn_file;
  zindle::platform::TMenuItem* mnu_open;
  zindle::platform::TMenuItem* mnu_save;
  zindle::platform::TMenuItem* mnu_exit;
  zindle::platform::TMenu* pdn_text;
  zindle::platform::TMenuItem* mnu_clear;
  zindle::platform::TMenu* pdn_help;
  zindle::platform::TMenuItem* mnu_abt;
  zindle::platform::TMenuItem* mnu_mail;
  zindle::platform::TMenuItem* mnu_hpg;
  zindle::platform::TMenuItem* mnu_znd;

  void FormClose();
  void mnu_openClick();
  void mnu_saveClick();
  void mnu_exitClick();
  void mnu_clearClick();
  void mnu_mailClick();
  void mnu_hpgClick();
  void mnu_zndClick();
  void mnu_abtClick();

 protected:
  std::span<const HandlerEntry> handlers() const override;

 private:
  zindle::CaseChoice caseChoice() const;

  Ui::frm_zindle* layout_;
};

// Defined as null in the .cpp, and nothing in that file assigns it.
extern Tfrm_zindle* frm_zindle;
