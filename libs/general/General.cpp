/*
 * Puts one object interface in front of shared procedures. Most methods pass their arguments
 * straight on, so what happens with bad input is decided in FuncionesBasicas, while the two window
 * queries go to WinApiGetWinHandle. The range test, the key test and the splitting of text are
 * done here, the last with the help of esBlancoDeControl and AgregarParte. Nothing is kept between
 * calls, so they need no order; results come back as return values or through the caller's own
 * lists and collections.
 */
#include "libs/general/General.h"

#include "common/FuncionesBasicas.h"
#include "libs/general/WinApiGetWinHandle.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"

namespace FB = FuncionesBasicas;

void General::Parar(qint32 p_lngMilliseconds) const { FB::Parar(p_lngMilliseconds); }

QString General::strGetTempPath() const { return FB::strGetTempPath(); }

// Only the wrapping in a QVariant happens here, to meet the declared return type.
QVariant General::strGetShortFileName(const QString& p_strFileName) const {
    return QVariant(FB::strGetShortFileName(p_strFileName));
}

bool General::booStrVacio(const QString& p_strString) const { return FB::booStrVacio(p_strString); }

QString General::strAddBS(const QString& p_strPath) const { return FB::strAddBS(p_strPath); }

QString General::strAlinNumeroDer(const QString& p_strNumero, qint16 p_intLong,
                                  const QString& p_strCarRelleno) const {
    return FB::strAlinNumeroDer(p_strNumero, p_intLong, p_strCarRelleno);
}

QString General::strAlinNumeroIzq(const QString& p_strNumero, qint16 p_intLong,
                                  const QString& p_strCarRelleno) const {
    return FB::strAlinNumeroIzq(p_strNumero, p_intLong, p_strCarRelleno);
}

QString General::strAlinCadenaIzq(const QString& p_strCadena, qint16 p_longitud,
                                  const QString& p_strCarRelleno) const {
    return FB::strAlinCadenaIzq(p_strCadena, p_longitud, p_strCarRelleno);
}

QString General::strAlinCadenaCen(const QString& p_strCadena, qint16 p_longitud,
                                  const QString& p_strCarRelleno) const {
    return FB::strAlinCadenaCen(p_strCadena, p_longitud, p_strCarRelleno);
}

QString General::strAlinCadenaDer(const QString& p_strCadena, qint16 p_longitud,
                                  const QString& p_strCarRelleno) const {
    return FB::strAlinCadenaDer(p_strCadena, p_longitud, p_strCarRelleno);
}

double General::dblMax(double p_dblNumero1, double p_dblNumero2) const {
    return FB::dblMax(p_dblNumero1, p_dblNumero2);
}

double General::dblMin(double p_dblNumero1, double p_dblNumero2) const {
    return FB::dblMin(p_dblNumero1, p_dblNumero2);
}

double General::dblRound(double p_dblNumero, qint16 p_intDecimales) const {
    return FB::dblRound(p_dblNumero, p_intDecimales);
}

double General::dblTruncar(double p_dblNumero, qint16 p_intDecimales) const {
    return FB::dblTruncar(p_dblNumero, p_intDecimales);
}

// Takes its own path rather than going through dblRound, so this layer never turns the amount into
// a double.
vb::Currency General::curRound(vb::Currency p_curNumero, qint16 p_intDecimales) const {
    return FB::curRound(p_curNumero, p_intDecimales);
}

bool General::booExisteFile(const QString& p_strFile) const { return FB::booExisteFile(p_strFile); }

// p_strEntradas is an output: the caller's own list is handed on by reference.
qint16 General::INI_intLeerSeccion(const QString& p_strFichero, const QString& p_strSeccion,
                                   QStringList& p_strEntradas) const {
    return FB::INI_intLeerSeccion(p_strFichero, p_strSeccion, p_strEntradas);
}

QString General::INI_strLeerString(const QString& p_strFichero, const QString& p_strSeccion,
                                   const QString& p_strEntrada, const QString& p_strDefecto) const {
    return FB::INI_strLeerString(p_strFichero, p_strSeccion, p_strEntrada, p_strDefecto);
}

qint16 General::INI_intEscribirString(const QString& p_strFichero, const QString& p_strSeccion,
                                      const QString& p_strEntrada, const QString& p_strValor) const {
    return FB::INI_intEscribirString(p_strFichero, p_strSeccion, p_strEntrada, p_strValor);
}

qint16 General::intTrocear(const QString& p_strLinea, const QString& p_strSeparador,
                           QStringList& p_strDestino) const {
    return FB::intTrocear(p_strLinea, p_strSeparador, p_strDestino);
}

QString General::strGetWindowsDirectory() const { return FB::strGetWindowsDirectory(); }

QString General::strGetSystemDirectory() const { return FB::strGetSystemDirectory(); }

// The pointer itself goes by reference, so the release reaches the caller's variable and not a
// copy of it.
qint32 General::lngBorrarColeccion(vb::CollectionPtr& p_col) const { return FB::lngBorrarColeccion(p_col); }

qint32 General::lngClearColeccion(vb::CollectionPtr& p_col) const { return FB::lngClearColeccion(p_col); }

QString General::strOemToAnsi(const QString& p_strOEM) const { return FB::strOemToAnsi(p_strOEM); }

QString General::strAnsiToOem(const QString& p_strANSI) const { return FB::strAnsiToOem(p_strANSI); }

QString General::strGetComputerName() const { return FB::strGetComputerName(); }

// The search knows only this process's windows, so the id of another program gives false even
// while that program runs. Zero and negative ids give false too, as does this process's own id
// before a window has been created.
bool General::booIsAppRunning(qint32 p_hInstanceShell) const {
    return WinApiGetWinHandle::booIsAppRunning(p_hInstanceShell);
}

// Runs the same search as booIsAppRunning, but anew on each call, so the handle can be 0 after a
// true answer if the window has gone in between.
qint64 General::lngGetWinHandle(qint32 p_hInstanceShell) const {
    return WinApiGetWinHandle::lngGetWinHandle(p_hInstanceShell);
}

QString General::strSustituirString(const QString& p_strDonde, const QString& p_strOrigen,
                                    const QString& p_strDestino, bool p_booCaseSensitive,
                                    qint16 p_intVeces) const {
    // The shared procedure counts the occurrences down in its argument; the
    // caller's count is not ours to change.
    qint16 veces = p_intVeces;
    return FB::strSustituirString(p_strDonde, p_strOrigen, p_strDestino, p_booCaseSensitive, veces);
}

bool General::booBetween(qint16 p_intValor, qint16 p_intInicio, qint16 p_intFinal) const {
    // Compares without subtracting, so values at the ends of the qint16 range cannot overflow.
    return p_intInicio <= p_intValor && p_intValor <= p_intFinal;
}

// Since a null collection answers true, a caller must not take true as proof that an item can be
// fetched.
bool General::booExisteClave(const vb::CollectionPtr& p_col, const QString& p_strClave) const {
    // Asking the collection gives what the trial addition and removal gave,
    // without touching it. No item is ever kept under an empty key.
    if (!p_col) return true;
    return !p_strClave.isEmpty() && p_col->Exists(p_strClave);
}

namespace {

// These characters become blanks instead of being dropped, so the words around them stay apart:
// "a", tab, "b" turns into "a b".
bool esBlancoDeControl(QChar c) {
    const char16_t u = c.unicode();
    return u == 0 || u == 9 || u == 10 || u == 13 || u == 27;
}

// Adds the gathered part, trimmed, unless it is empty and empty parts are not
// wanted. False when the addition failed (a repeated key), after its box.
bool AgregarParte(const QString& parte, const vb::CollectionPtr& partes, bool vacias, bool comoClave) {
    const QString texto = vb::Trim(parte);
    // A skipped part counts as success, so the caller clears its text and goes on.
    if (texto.isEmpty() && !vacias) return true;
    // The error is trapped for each part, so one failed addition does not end the splitting of the
    // rest.
    return ui::trapErrors(QStringLiteral("Agregar Parte"), false, [&] {
        // Without values as keys the key is empty, meaning none, so equal parts can stand side by
        // side.
        partes->Add(texto, comoClave ? texto : QString());
        return true;
    });
}

}  // namespace

bool General::booDescomponerCadena(const QString& p_strCadena, const vb::CollectionPtr& p_Partes,
                                   const QString& p_strSeparador, bool p_booAgregarPartesVacias,
                                   bool p_booUtilizarValorComoClave) const {
    // Tested before anything else because the steps below use the pointer unchecked.
    if (!p_Partes) {
        ui::msgBox(vb::Error::standard(vb::err::ObjectRequired).description(), ui::Icon::Information,
                   ui::Buttons::OK, QStringLiteral("Descomponer Cadena"));
        return false;
    }
    return ui::trapErrors(QStringLiteral("Descomponer Cadena"), false, [&] {
        // Earlier contents go even when the text is empty or a later addition fails.
        p_Partes->Clear();
        // Values as keys override the caller's wish for empty parts, since an empty text cannot
        // serve as a key.
        const bool vacias = p_booUtilizarValorComoClave ? false : p_booAgregarPartesVacias;
        bool correcto = true;
        QString parte;
        for (QChar c : p_strCadena) {
            // Done before the separator test, so with a blank as separator the text also splits at
            // tabs and line ends.
            if (esBlancoDeControl(c)) c = u' ';
            // One character is compared with the whole separator, so an empty or longer separator
            // never matches and the text stays one part.
            if (QString(c) != p_strSeparador) {
                parte += c;
            } else if (AgregarParte(parte, p_Partes, vacias, p_booUtilizarValorComoClave)) {
                parte.clear();
            } else {
                // With values as keys, "a;a;b" split at ";" adds "a", fails on the second "a",
                // then adds "ab". The separator itself is lost, and the result is false although
                // two parts were stored.
                correcto = false;  // the text stays and the next characters join it
            }
        }
        // The last part has no separator after it, so it is added here. With empty parts wanted,
        // "a;" gives "a" and an empty part, and an empty text gives one empty part.
        if (!AgregarParte(parte, p_Partes, vacias, p_booUtilizarValorComoClave)) correcto = false;
        return correcto;
    });
}
