// The shuffle driver of the game window: Timer2 counts the run's ticks, Timer1 steps
// the blank in a random direction from tick 1 to tick 14, tick 15 releases the board.
#include "board/form1_game_window.h"
#include "board/module1_board_helpers.h"
#include "forms/text.h"
#include "shuffle/module2_shuffle_steps.h"
#include "shuffle/random_draw.h"

namespace {

using Step = void (*)(forms::Runtime&);
// Direction values 1 to 4; 3 and 4 mean opposite directions on the two boards.
constexpr Step kNormalSteps[4] = {Module2::MoveBlankUpNormal, Module2::MoveBlankDownNormal,
                                  Module2::MoveBlankLeftNormal, Module2::MoveBlankRightNormal};
constexpr Step kHardSteps[4] = {Module2::MoveBlankUpHard, Module2::MoveBlankDownHard, Module2::MoveBlankRightHard,
                                Module2::MoveBlankLeftHard};

}  // namespace

void Form1::Timer2_Timer() {
  ++ShuffleTickCount;
  if (ShuffleTickCount == 1) Timer1.setInterval(1);
  if (ShuffleTickCount == 14) Timer1.setInterval(0);
  if (ShuffleTickCount == 15) {
    ShuffleTickCount = 0;
    Label1.setCaption("Done");
    if (ImGPrev.visible()) EnableHardTiles(runtime(), true);
    if (ImEPrev.visible()) EnableNormalTiles(runtime(), true);
    TimSmus.setInterval(1);
    Timer2.setInterval(0);
  }
}

void Form1::Timer1_Timer() {
  Label1.setCaption("Disordering... Please wait");
  setEnabled(false);
  LbDisorder.setCaption(forms::numberText(DrawRandomNumber(0, 5)));
  const Step* steps = ImEPrev.visible() ? kNormalSteps : ImGPrev.visible() ? kHardSteps : nullptr;
  if (steps) {
    for (int value = 1; value <= 4; ++value) {
      if (forms::lenientParse(LbDisorder.caption()) == value) {
        steps[value - 1](runtime());
        break;
      }
    }
  }
  setEnabled(true);
}

// The clock is mixed into the generator's state rather than restarting it, so draws
// within one clock reading still differ.
std::int16_t Form1::DrawRandomNumber(std::int16_t a, std::int16_t b) {
  runtime().randomize();
  return Shuffle::ScaleDraw(a, b, runtime().rnd());
}
