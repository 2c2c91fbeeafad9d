#pragma once

#include "platform/ui/dialogs.h"

#include <QString>

namespace ui {

// The captions of the standard buttons of the desktop's message and input
// boxes. This layer knows no language: the program installs the captions of
// its own whenever its language changes. Until it does they are Spanish.
struct ButtonCaptions {
    QString ok, cancel, abort, retry, ignore, yes, no;

    // The caption of the button that gives this answer.
    QString of(Answer answer) const;
};

// Spanish, as the desktops the program was made for caption them, whatever
// translations Qt finds on this machine: the captions until others are installed.
ButtonCaptions defaultButtonCaptions();

const ButtonCaptions& buttonCaptions();
void setButtonCaptions(const ButtonCaptions& captions);

}  // namespace ui
