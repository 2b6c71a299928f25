#pragma once
// The music channel: one sequencer device under the alias INTRO, driven by text commands,
// and the restart clock that each of the menu and game windows keeps.
#include "forms/runtime.h"

namespace Music {

inline constexpr const char* kIntroTune = "\\Data\\Music\\TYIntro.mus";
inline constexpr const char* kGameTune = "\\Data\\Music\\TYGame.mus";
inline constexpr int kMenuRestartCount = 135;
inline constexpr int kGameRestartCount = 232;

// "OPEN " + the tune's short path + " TYPE SEQUENCER ALIAS INTRO"; results are ignored.
void OpenTune(forms::Runtime& rt, const char* tune);
void Play(forms::Runtime& rt);   // "PLAY INTRO FROM 0"
void Stop(forms::Runtime& rt);   // "STOP INTRO"
void Close(forms::Runtime& rt);  // "CLOSE INTRO"
// From one tune to the other: Stop, Close, OpenTune, Play.
void SwitchTune(forms::Runtime& rt, const char* tune);

// The restart clock's three handlers, shared by both windows.
void TmHourTimer(forms::Runtime& rt, forms::Label& LbHour);  // time of day into LbHour
void LbHourChange(forms::Label& LbRepMus);                   // one more second
void LbRepMusChange(forms::Runtime& rt, const forms::Label& LbRepMus, int restartAt);

}  // namespace Music
