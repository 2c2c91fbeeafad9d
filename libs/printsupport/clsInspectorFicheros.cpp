/*
 * Counts the lines of an ANSI text file that remain after skipping blanks and listed types. A
 * caller sets the switches and fills the two type lists first, then runs the count and reads the
 * total. The lists and switches stay in force for later runs until they are cleared. Lines and
 * listed types are both trimmed and upper-cased, so matching ignores case and outer blanks.
 */
#include "libs/printsupport/clsInspectorFicheros.h"

#include "common/BFG_FIC.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QFile>

namespace {

void agregar(vb::Collection& tipos, const QString& tipo) {
    const QString t = vb::UCase(vb::Trim(tipo));
    // The type is its own key, so "a" and then " A " leave a single entry "A".
    if (!tipos.Exists(t)) tipos.Add(t, t);
}

// The next line without its end (CR LF or LF alone).
QString leerLinea(QFile& f) {
    QByteArray linea = f.readLine();
    // The LF must go first: only then is the CR of a CR LF pair the last byte.
    if (linea.endsWith('\n')) linea.chop(1);
    if (linea.endsWith('\r')) linea.chop(1);
    return win::fromAnsi(linea);
}

}  // namespace

clsInspectorFicheros::clsInspectorFicheros() { Clear(); }

void clsInspectorFicheros::Clear() {
    m_lngRegistros = 0;
    strPrimerRegistroEsperado.clear();
    booIgnorarRegistrosEnBlanco = false;
    m_ignorables = vb::Collection::create();
    m_excluyentes = vb::Collection::create();
}

void clsInspectorFicheros::AgregarTipoRegistroIgnorable(const QString& p_strTipo) { agregar(*m_ignorables, p_strTipo); }

void clsInspectorFicheros::AgregarTipoRegistroExcluyente(const QString& p_strTipo) {
    agregar(*m_excluyentes, p_strTipo);
}

bool clsInspectorFicheros::booEsTipoRegistro(const QString& p_strRegistro, const vb::Collection& p_colTipos) {
    if (p_strRegistro.isEmpty()) return false;
    for (const QVariant& v : p_colTipos) {
        const QString tipo = v.toString();
        // Only as much of the record as the type is long is compared: "6ABC" against "6" compares
        // "6". A record shorter than the type cannot match.
        if (p_strRegistro.size() >= tipo.size() && vb::UCase(vb::Trim(p_strRegistro.left(tipo.size()))) == tipo)
            return true;
    }
    return false;
}

bool clsInspectorFicheros::booProcesarFichero(const QString& p_strFichero, qint32 p_lngMaxRegistros) {
    if (!BFG_FIC::booExisteFichero(p_strFichero)) return false;
    bool correcto = true;
    ui::trapErrorsVoid(QStringLiteral("booProcesarFichero"), [&] {
        QFile f(BFG_FIC::strRutaSistema(vb::Trim(p_strFichero)));
        if (!f.open(QIODevice::ReadOnly)) {
            // The result travels in this variable, not in the trapped call, so it is set before
            // the throw.
            correcto = false;
            throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + p_strFichero);
        }
        m_lngRegistros = 0;
        while (!f.atEnd() && correcto && (p_lngMaxRegistros < 1 || m_lngRegistros < p_lngMaxRegistros)) {
            const QString linea = vb::UCase(vb::Trim(leerLinea(f)));
            if (booIgnorarRegistrosEnBlanco && linea.isEmpty()) continue;
            // Excluding types are tested before ignorable ones, so a type in both lists ends the
            // run.
            if (booEsTipoRegistro(linea, *m_excluyentes)) {
                correcto = false;
                break;
            }
            if (booEsTipoRegistro(linea, *m_ignorables)) continue;
            // Skipped lines never get here, so they neither use up the maximum nor count as the
            // first record.
            ++m_lngRegistros;
            // The expected type is compared as given, the line trimmed and upper-cased.
            if (m_lngRegistros == 1 && !strPrimerRegistroEsperado.isEmpty() &&
                !linea.startsWith(strPrimerRegistroEsperado))
                correcto = false;
        }
    });
    return correcto;
}

bool clsInspectorFicheros::booCalculoGeneral_MarcaH(const QString& p_strFichero, qint32 p_lngTopeRegs) {
    const qint32 tope = p_lngTopeRegs >= 1 ? p_lngTopeRegs : 50000;
    ui::trapErrorsVoid(QStringLiteral("booCalculoGeneral_MarcaH"), [&] {
        // This drops whatever settings the caller had made; the ones below remain after the run.
        Clear();
        booIgnorarRegistrosEnBlanco = true;
        strPrimerRegistroEsperado = QStringLiteral("1");
        AgregarTipoRegistroExcluyente(QStringLiteral("0"));
        AgregarTipoRegistroIgnorable(QStringLiteral("6"));
        AgregarTipoRegistroIgnorable(QStringLiteral("8"));
    });
    // One record past the limit settles the answer: with 50000, reading stops at 50001, while a
    // file of exactly 50000 gives False.
    const bool correcto = booProcesarFichero(p_strFichero, tope + 1);
    return correcto && m_lngRegistros > tope;
}
