/*
 * Sends the game on to its next window: a solved game copies its time and clicks into Form5 and
 * checks records before showing it modally; Back shows Form2, and Stop shows Form4 modally.
 */
#include "board/form1_exits.h"

#include "board/form1.h"
#include "records/form4.h"
#include "records/form5.h"
#include "records/record_check.h"
#include "shell/form2.h"

namespace GameExits {

void HandOverSolvedGame(Form1& game) {
  forms::Runtime& rt = game.runtime();
  rt.get<Form5>().LbCount.setCaption(game.LbCount.caption());
  rt.get<Form5>().LbClicks.setCaption(game.LbClicks.caption());
  CheckNewRecord(rt);
  rt.get<Form5>().ShowModal();
}

void ShowMenuWindow(forms::Runtime& rt) { rt.get<Form2>().Show(); }

void ShowRecordsWindow(forms::Runtime& rt) { rt.get<Form4>().ShowModal(); }

}  // namespace GameExits
