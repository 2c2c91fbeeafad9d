/*
 * Keeps two process-wide settings, the button captions and the function that words errors, each
 * replaced whole by its setter and read again at each use. The text of a caught exception is found
 * by rethrowing it and sorting it by type.
 */
#include "platform/ui/buttoncaptions.h"

#include "platform/vb/error.h"
#include "platform/vb/erroractual.h"

namespace ui {

namespace {

ButtonCaptions& installed() {
    static ButtonCaptions captions = defaultButtonCaptions();
    return captions;
}

ErrorWording& wording() {
    static ErrorWording w;
    return w;
}

}  // namespace

ButtonCaptions defaultButtonCaptions() {
    return {QStringLiteral("Aceptar"), QStringLiteral("Cancelar"), QStringLiteral("Anular"), QStringLiteral("Reintentar"),
            QStringLiteral("Omitir"), QStringLiteral("Sí"), QStringLiteral("No")};
}

// The switch has no default; a value outside the enumeration falls through to an empty string.
QString ButtonCaptions::of(Answer answer) const {
    switch (answer) {
    case Answer::OK: return ok;
    case Answer::Cancel: return cancel;
    case Answer::Abort: return abort;
    case Answer::Retry: return retry;
    case Answer::Ignore: return ignore;
    case Answer::Yes: return yes;
    case Answer::No: return no;
    }
    return QString();
}

const ButtonCaptions& buttonCaptions() { return installed(); }

void setButtonCaptions(const ButtonCaptions& captions) { installed() = captions; }

void setErrorWording(ErrorWording w) { wording() = std::move(w); }

QString currentExceptionText() {
    try {
        // Rethrows the exception in flight to recover its type; with none in flight this ends the
        // process through std::terminate.
        throw;
    } catch (const vb::Error& e) {
        return wording() ? wording()(e) : e.description();
    } catch (...) {
        return vb::descripcionErrorActual();
    }
}

}  // namespace ui
