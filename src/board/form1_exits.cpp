#include "board/form1_exits.h"

#include "board/form1.h"

#if __has_include("records/form5.h")
#include "records/form4.h"
#include "records/form5.h"
#include "records/record_check.h"
#define TP_HAVE_RECORDS 1
#endif
#if __has_include("shell/form2.h")
#include "shell/form2.h"
#define TP_HAVE_MENU 1
#endif

namespace GameExits {

void HandOverSolvedGame(Form1& game) {
#ifdef TP_HAVE_RECORDS
  forms::Runtime& rt = game.runtime();
  rt.get<Form5>().LbCount.setCaption(game.LbCount.caption());
  rt.get<Form5>().LbClicks.setCaption(game.LbClicks.caption());
  CheckNewRecord(rt);
  rt.get<Form5>().ShowModal();
#else
  (void)game;
#endif
}

void ShowMenuWindow(forms::Runtime& rt) {
#ifdef TP_HAVE_MENU
  rt.get<Form2>().Show();
#else
  (void)rt;
#endif
}

void ShowRecordsWindow(forms::Runtime& rt) {
#ifdef TP_HAVE_RECORDS
  rt.get<Form4>().ShowModal();
#else
  (void)rt;
#endif
}

}  // namespace GameExits
