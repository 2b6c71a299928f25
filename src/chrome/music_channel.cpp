/*
 * Sends the INTRO alias its command strings and keeps the restart count. Each new time-of-day text
 * in LbHour adds one to LbRepMus. When that count equals restartAt, the tune plays again from its
 * start.
 */
#include "chrome/music_channel.h"

#include "forms/text.h"
#include "platform/mci.h"

namespace Music {

void OpenTune(forms::Runtime& rt, const char* tune) {
  std::string shortPath = platform::ShortPathName(rt.programFolder() + tune);
  rt.mciSendString("OPEN " + shortPath + " TYPE SEQUENCER ALIAS INTRO");
}

void Play(forms::Runtime& rt) { rt.mciSendString("PLAY INTRO FROM 0"); }
void Stop(forms::Runtime& rt) { rt.mciSendString("STOP INTRO"); }
void Close(forms::Runtime& rt) { rt.mciSendString("CLOSE INTRO"); }

// Stop and Close come before OPEN because the new tune takes the same INTRO alias.
void SwitchTune(forms::Runtime& rt, const char* tune) {
  Stop(rt);
  Close(rt);
  OpenTune(rt, tune);
  Play(rt);
}

void TmHourTimer(forms::Runtime& rt, forms::Label& LbHour) { LbHour.setCaption(rt.clock().timeOfDay()); }

void LbHourChange(forms::Label& LbRepMus) {
  LbRepMus.setCaption(forms::numberText(forms::lenientParse(LbRepMus.caption()) + 1));
}

void LbRepMusChange(forms::Runtime& rt, const forms::Label& LbRepMus, int restartAt) {
  if (forms::lenientParse(LbRepMus.caption()) == restartAt) {
    Stop(rt);
    Play(rt);
  }
}

}  // namespace Music
