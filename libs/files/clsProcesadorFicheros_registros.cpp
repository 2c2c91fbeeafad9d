// Operations of the file processor on single records: building, splitting,
// single fields, checks and corrections, separator-delimited lines.
#include "libs/files/clsInformeErrores.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/files/cajaInformacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace {

// Put into the caller's list of errors by the checking methods, not shown in a box.
const QString kSinFormato = QStringLiteral("El registro no pertenece a ninguno de los formatos posibles.");

using ficheros::cajaInformacion;

// A format's name without blanks around it and in capitals, as the formats are
// named; the program's own names come so already and are taken as they are.
QString nombreFormato(const QString& p_strTipo) {
    // The emptiness test must come first, because front() and back() need at least one character.
    // The loop then accepts only ASCII without small letters, so "AB1" is returned as it is, while
    // "ab1 " goes through trimming and becomes "AB1". Any character from 0x80 up also takes the
    // slow path, since its capital form is not worked out here. Blanks inside the name are kept.
    bool hecho = !p_strTipo.isEmpty() && !p_strTipo.front().isSpace() && !p_strTipo.back().isSpace();
    for (qsizetype i = 0; hecho && i < p_strTipo.size(); ++i) {
        const char16_t c = p_strTipo.at(i).unicode();
        hecho = c < 0x80 && !(c >= u'a' && c <= u'z');
    }
    return hecho ? p_strTipo : p_strTipo.trimmed().toUpper();
}

}  // namespace

// ---------------------------------------------------------------------------
// Building records

FormatoPtr clsProcesadorFicheros::objFormatoConstruir(const QString& p_strNombre, const QString& p_strTitulo) const {
    // The lookup raises an error for an unknown name, and it is turned into a null pointer here so
    // that callers have one simple test to make. reportCurrentException has to run inside the
    // handler, while the exception is still current; the second box then tells the user which
    // format name was looked for.
    try {
        return objFormatoNombrado(p_strNombre);
    } catch (...) {
        ui::reportCurrentException(p_strTitulo);
        cajaInformacion(QStringLiteral("No se encuentra el formato '") + p_strNombre + QStringLiteral("'."),
                        QStringLiteral("Generar registro"));
        return nullptr;
    }
}

QString clsProcesadorFicheros::strConstruirEn(const ClsFormato& p_Formato, const QString& p_strTitulo,
                                              const std::function<QString(const ClsFormato&, bool*)>& p_construir) {
    // The last stage of every build, whichever form the values come in. It has its own trap,
    // separate from the lookup's, so an exception thrown while the fields are being filled also
    // ends as an empty text.
    return ui::trapErrors(p_strTitulo, QString(), [&] {
        // Starts as False, so a builder that never touches the flag counts as having accepted all
        // values.
        bool rechazado = false;
        const QString registro = p_construir(p_Formato, &rechazado);
        // A refused value (the field has said so) or a record of the wrong
        // length must not reach a file as if it were good.
        if (rechazado || registro.size() != p_Formato.lnglongitud()) return QString();
        return registro;
    });
}

QString clsProcesadorFicheros::strSinDatos(const QString& p_strNombre) {
    // Shows a box and raises nothing, so callers can return its result directly as their own.
    cajaInformacion(QStringLiteral("Intenta generar un registro del tipo '") + p_strNombre +
                        QStringLiteral("' sin datos."),
                    QStringLiteral("Generar Registro"));
    return QString();
}

QString clsProcesadorFicheros::strConstruirCon(
    const QString& p_strTipo, bool p_booSinDatos, const QString& p_strTitulo,
    const std::function<QString(const ClsFormato&, bool*)>& p_construir) const {
    // The name is normalised once, here, so both the boxes and the lookup use the same form of it.
    const QString nombre = nombreFormato(p_strTipo);
    // Missing data is tested before the format is looked up: a call without values and with an
    // unknown name gets only the box about the data.
    if (p_booSinDatos) return strSinDatos(nombre);
    const FormatoPtr formato = objFormatoConstruir(nombre, p_strTitulo);
    // A null format has already been reported by objFormatoConstruir, so the empty text is
    // returned without another box.
    return formato ? strConstruirEn(*formato, p_strTitulo, p_construir) : QString();
}

QString clsProcesadorFicheros::strConstruir(const QString& p_strTipo, const vb::Collection& p_Datos,
                                            const QString& p_strMa, const QString& p_strTitulo,
                                            bool p_booExigirDatos) const {
    // Joins the variants that take a collection. p_strMa is passed on unchanged to the format, and
    // the count matters only when the caller demands data. The lambda captures by reference, which
    // holds because the builder is run before this call returns and is not stored.
    return strConstruirCon(p_strTipo, p_booExigirDatos && p_Datos.Count() == 0, p_strTitulo,
                           [&](const ClsFormato& formato, bool* rechazado) {
                               return formato.strConstruirRegistro(p_Datos, p_strMa, rechazado);
                           });
}

QString clsProcesadorFicheros::strMAC_FTO(const QString& p_strTipo, const vb::Collection& p_Datos) const {
    // The final True makes an empty collection a refusal instead of a record without values.
    return strConstruir(p_strTipo, p_Datos, QStringLiteral("MAC"), QStringLiteral("MAC_FTO"), true);
}

QString clsProcesadorFicheros::strCOL_FTO(const QString& p_strTipo, const vb::Collection& p_Datos) const {
    return strConstruir(p_strTipo, p_Datos, QStringLiteral("COL"), QStringLiteral("strCOL_FTO"), true);
}

QString clsProcesadorFicheros::strCOL_FTO(const QString& p_strTipo, const QStringList& p_Valores) const {
    // Same path as the collection overload, but the list goes straight to the format's own
    // overload for texts, so there is no mode text to pass.
    return strConstruirCon(p_strTipo, p_Valores.isEmpty(), QStringLiteral("strCOL_FTO"),
                           [&](const ClsFormato& formato, bool* rechazado) {
                               return formato.strConstruirRegistro(p_Valores, rechazado);
                           });
}

FormatoPtr clsProcesadorFicheros::objFormatoRegistro(const QString& p_strTipo) const {
    // Uses strCOL_FTO's title so that a missing format is reported as if the record itself had
    // been asked for. A caller with many records should test the result for null once, before its
    // loop.
    return objFormatoConstruir(nombreFormato(p_strTipo), QStringLiteral("strCOL_FTO"));
}

QString clsProcesadorFicheros::strCOL_FTO(const ClsFormato& p_Formato, const QStringList& p_Valores) const {
    // The lookup is skipped in this overload, so the two checks that strConstruirCon would make
    // are split: the format is known to exist because it is a reference, and the empty list is
    // tested here.
    if (p_Valores.isEmpty()) return strSinDatos(p_Formato.strNombre());
    return strConstruirEn(p_Formato, QStringLiteral("strCOL_FTO"), [&](const ClsFormato& formato, bool* rechazado) {
        return formato.strConstruirRegistro(p_Valores, rechazado);
    });
}

QString clsProcesadorFicheros::strMAO_FTO(const QString& p_strTipo, const vb::Collection& p_Datos) const {
    return strConstruir(p_strTipo, p_Datos, QStringLiteral("MAO"), QStringLiteral("MAC_FTO"), true);
}

QString clsProcesadorFicheros::strMAVAC_FTO(const QString& p_strTipo) const {
    // The one builder that may run without data: it passes an empty collection and False for the
    // demand, otherwise strConstruirCon would stop with the box about missing data.
    return strConstruir(p_strTipo, vb::Collection(), QStringLiteral("VAC"), QStringLiteral("MAC_FTO"), false);
}

QString clsProcesadorFicheros::strGenerarRegistro(const QString& p_strRegistro, const vb::Collection& p_Datos) const {
    return strMAC_FTO(p_strRegistro, p_Datos);
}

QString clsProcesadorFicheros::strGenerarRegistroValDefecto(const QString& p_strTipo) const {
    return strMAVAC_FTO(p_strTipo);
}

// ---------------------------------------------------------------------------
// Splitting records

bool clsProcesadorFicheros::booFTO_COL(const QString& p_strRegistro, vb::Collection& p_Datos) const {
    // Cleared before the format is sought, so a record that no format accepts leaves no values of
    // an earlier record behind.
    return ui::trapErrors(QStringLiteral("FTO_COL"), false, [&] {
        p_Datos.Clear();
        const FormatoPtr f = objFormato(p_strRegistro);
        // The null test comes first and short-circuits: no format means False without a box,
        // because objFormato answers null and does not raise.
        return f && f->booObtenerValorCampoTabla(p_strRegistro, p_Datos);
    });
}

bool clsProcesadorFicheros::booDescomponerRegistroDatos(const QString& p_strRegistro, vb::Collection& p_Datos) const {
    return booFTO_COL(p_strRegistro, p_Datos);
}

bool clsProcesadorFicheros::booFTO_MAP(const QString& p_strRegistro, vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("FTO_MAO"), false, [&] {
        p_Datos.Clear();
        const FormatoPtr f = objFormato(p_strRegistro);
        // Differs from the two methods below in always finding the format by trial, and the caller
        // does not learn which one it was.
        return f && f->booCargar_Maestro(p_strRegistro, p_Datos, QStringLiteral("MAP"));
    });
}

bool clsProcesadorFicheros::booFTO_MAO(const QString& p_strRegistro, vb::Collection& p_Datos,
                                       QString& p_strFormato) const {
    return ui::trapErrors(QStringLiteral("FTO_MAO"), false, [&] {
        p_Datos.Clear();
        FormatoPtr f;
        // p_strFormato works both ways. With a name, that format is used without trying whether it
        // accepts the record, and an unknown name ends in a box and False. With a blank one, the
        // format is found by trial.
        if (!p_strFormato.trimmed().isEmpty()) {
            f = objFormatoNombrado(p_strFormato);
        } else if ((f = objFormato(p_strRegistro))) {
            // The found name is written back, so a caller that reuses the variable for its next
            // record takes the named path. It must blank the variable first if that record may
            // have another format.
            p_strFormato = f->strNombre();
        }
        return f && f->booCargar_Maestro(p_strRegistro, p_Datos, QStringLiteral("MAO"));
    });
}

bool clsProcesadorFicheros::booFTO_MAC(const QString& p_strRegistro, vb::Collection& p_Datos,
                                       QString& p_strFormato) const {
    return ui::trapErrors(QStringLiteral("FTO_MAC"), false, [&] {
        p_Datos.Clear();
        FormatoPtr f;
        // Only a truly empty name leads to the search by trial here; a name of blanks is looked up
        // as it stands, whereas booFTO_MAO treats it as absent.
        if (!p_strFormato.isEmpty()) {
            f = objFormatoNombrado(p_strFormato);
        } else if ((f = objFormato(p_strRegistro))) {
            p_strFormato = f->strNombre();
        }
        return f && f->booCargar_Maestro(p_strRegistro, p_Datos, QStringLiteral("MAC"));
    });
}

bool clsProcesadorFicheros::booFTO_CamposValoresCOL(const QString& p_strRegistro, vb::Collection& p_Datos,
                                                    const QString& p_strFormato) const {
    return ui::trapErrors(QStringLiteral("FTO_Campos ValoresCOL"), false, [&] {
        // p_Datos is not cleared here, unlike in the other splitting methods, so the caller
        // decides what it holds beforehand.
        const FormatoPtr f = objFormatoDe(p_strRegistro, p_strFormato);
        return f && f->booFTO_CamposValoresCOL(p_strRegistro, p_Datos);
    });
}

// ---------------------------------------------------------------------------
// Single fields

QString clsProcesadorFicheros::strFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre,
                                                   const QString& p_strTabla, qint16 p_intNumFila,
                                                   const QString& p_strFormato) const {
    return ui::trapErrors(QStringLiteral("FTO_ExtraerCampo"), QString(), [&] {
        const FormatoPtr f = objFormatoDe(p_strRegistro, p_strFormato);
        // A record of no known format gives an empty text, the same as a failure, so callers
        // cannot tell the two apart from the result.
        return f ? f->strExtraerCampo(p_strRegistro, p_strNombre, p_strTabla, p_intNumFila) : QString();
    });
}

qint32 clsProcesadorFicheros::lngFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre,
                                                  const QString& p_strTabla, qint16 p_intNumFila) const {
    // Taken outside the trap below because the extraction has its own. If it fails, its empty text
    // becomes "0" and then 0, with no second box; a field of blanks also gives 0. A text that is
    // not a number is reported by the conversion and gives 0 too.
    const QString texto = strFTO_ExtraerCampo(p_strRegistro, p_strNombre, p_strTabla, p_intNumFila).trimmed();
    return ui::trapErrors(QStringLiteral("FTO_ExtraerCampo"), qint32(0),
                          [&] { return vb::CLng(QVariant(texto.isEmpty() ? QStringLiteral("0") : texto)); });
}

bool clsProcesadorFicheros::booFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre,
                                                const QString& p_strTabla, qint16 p_intNumFila) const {
    // Both marks for true, the X and the S, are accepted in either case. Everything else is False,
    // including "N", a blank field and a failed extraction.
    const QString texto = strFTO_ExtraerCampo(p_strRegistro, p_strNombre, p_strTabla, p_intNumFila).trimmed().toUpper();
    return texto == QLatin1String("X") || texto == QLatin1String("S");
}

vb::Currency clsProcesadorFicheros::curFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre,
                                                        const QString& p_strTabla, qint16 p_intNumFila,
                                                        vb::Currency p_booImporte) const {
    const QString texto = strFTO_ExtraerCampo(p_strRegistro, p_strNombre, p_strTabla, p_intNumFila).trimmed();
    return ui::trapErrors(QStringLiteral("FTO_ExtraerCampo"), vb::Currency(), [&] {
        // p_booImporte serves as a switch and its amount is not used: with "12345" in the field,
        // zero gives 12345 and any other value gives 123.45. An empty text is read as 0, so it
        // does not reach the conversion as an invalid number.
        vb::Currency valor = vb::CCur(QVariant(texto.isEmpty() ? QStringLiteral("0") : texto));
        // Amounts are written in hundredths.
        if (p_booImporte.raw() != 0) valor /= vb::Currency(100);
        return valor;
    });
}

vb::Currency clsProcesadorFicheros::curFTO_ExtraerCampoDecimal(const QString& p_strRegistro,
                                                               const QString& p_strNombre, const QString& p_strTabla,
                                                               qint16 p_intNumFila) const {
    QString texto = strFTO_ExtraerCampo(p_strRegistro, p_strNombre, p_strTabla, p_intNumFila).trimmed();
    // Given in the file's own notation, with a point, so that it passes through the same
    // replacement as a real value.
    if (texto.isEmpty()) texto = QStringLiteral("+0.000");
    return ui::trapErrors(QStringLiteral("FTO_ExtraerCampo"), vb::Currency(), [&] {
        // The file's point is the decimal point whatever the regional settings;
        // three decimals at most count.
        const auto punto = texto.lastIndexOf(u'.');
        // The last point is the one taken as decimal. A text without any point skips this block
        // and is converted as a whole number.
        if (punto >= 0) {
            // Pads to three digits and then cuts, without rounding: "12.5" gives the decimals
            // "500" and "1.23456" gives "234".
            const QString decimales = (texto.mid(punto + 1) + QStringLiteral("000")).left(3);
            // The conversion reads text by the regional settings, so the point is replaced by
            // their decimal sign: where that is a comma, "12.5" becomes "12,500".
            texto = texto.left(punto) + vb::regional().decimal + decimales;
        }
        return vb::CCur(QVariant(texto));
    });
}

bool clsProcesadorFicheros::booFTO_AsignarValor(QString& p_strRegistro, const QString& p_strValor,
                                                const QString& p_strNombreCampo, const QString& p_strTabla,
                                                qint16 p_intNumFila, const QString& p_strFormato,
                                                bool p_booMostrarMensajeError, QString* p_strMensajeError) const {
    QString mensaje;
    // Copied before anything is attempted, because the format writes into p_strRegistro directly
    // and may have changed it by the time the refusal is known.
    const QString original = p_strRegistro;
    // Two outcomes are gathered separately: ok tells whether the assignment ran through, and
    // mensaje whether the field objected. Success needs ok to be True and mensaje to be empty.
    const bool ok = ui::trapErrors(QStringLiteral("FTO_AsignarValor"), false, [&] {
        const FormatoPtr f = objFormatoDe(p_strRegistro, p_strFormato);
        return f && f->BooAsignarValor(p_strRegistro, p_strValor, p_strNombreCampo, p_strTabla, p_intNumFila,
                                       p_booMostrarMensajeError, mensaje);
    });
    // The output is optional. When given, it is overwritten on success as well, with an empty
    // text, so no message of an earlier call survives.
    if (p_strMensajeError) *p_strMensajeError = mensaje;
    // The field writes its zero text in place of a value it refuses: that is
    // not the value, so the record keeps what it had and the caller is told.
    if (ok && mensaje.isEmpty()) return true;
    // Reached after a refusal, an exception or an unknown format alike, so False always means that
    // the record is as it was on entry.
    p_strRegistro = original;
    return false;
}

// ---------------------------------------------------------------------------
// Checking and correcting

bool clsProcesadorFicheros::booFTO_Validar_Extendida(const QString& p_strRegistro, vb::Collection& p_Errores,
                                                     QString& p_strFormato, bool p_booValidarNum) const {
    return ui::trapErrors(QStringLiteral("FTO_Validar"), false, [&] {
        // The name is output only. Clearing it first means that an empty name afterwards tells the
        // caller that no format accepted the record, as opposed to a record whose format is known
        // but whose check failed.
        p_strFormato.clear();
        const FormatoPtr f = objFormato(p_strRegistro);
        if (!f) {
            // p_Errores is added to and not cleared here, so one list can gather the errors of
            // several records.
            p_Errores.Add(kSinFormato);
            return false;
        }
        p_strFormato = f->strNombre();
        return f->booVerificarRegistro(p_strRegistro, p_Errores, nullptr, p_booValidarNum);
    });
}

bool clsProcesadorFicheros::booFTO_Validar(const QString& p_strRegistro, vb::Collection& p_Errores,
                                           bool p_booValidarNum) const {
    // A local that receives the format name and is then dropped, for callers interested only in
    // the result and the errors.
    QString formato;
    return booFTO_Validar_Extendida(p_strRegistro, p_Errores, formato, p_booValidarNum);
}

bool clsProcesadorFicheros::booVerificarRegistro(const QString& p_strRegistro, vb::Collection& p_Errores,
                                                 bool p_booValidarNum) const {
    return booFTO_Validar(p_strRegistro, p_Errores, p_booValidarNum);
}

bool clsProcesadorFicheros::booVerificarRegistro_Extendida(const QString& p_strRegistro, vb::Collection& p_Errores,
                                                           QString& p_strFormato) const {
    // An empty name asks for the format to be found by trial and its name returned. A given name
    // is used as it is and stays unchanged, even if the check fails. Numeric validation is on in
    // both cases.
    if (p_strFormato.isEmpty()) return booFTO_Validar_Extendida(p_strRegistro, p_Errores, p_strFormato, true);
    const QString titulo = QStringLiteral("booVerificarRegistro_Extendida: '") + p_strFormato + QStringLiteral("'");
    return ui::trapErrors(titulo, false, [&] {
        // The result can be dereferenced without a null test because objFormatoNombrado raises
        // when the name is unknown; the trap then turns that into False under the title with the
        // name.
        return objFormatoNombrado(p_strFormato)->booVerificarRegistro(p_strRegistro, p_Errores, nullptr, true);
    });
}

bool clsProcesadorFicheros::booFTO_VerificarRegistro(const QString& p_strRegistro, vb::Collection& p_Errores,
                                                     const QString& p_strFormato) const {
    const bool ok = ui::trapErrors(QStringLiteral("FTO_VerificarRegistro"), false, [&] {
        return objFormatoNombrado(p_strFormato)->booVerificarRegistro(p_strRegistro, p_Errores, nullptr, true);
    });
    // Added after every False, whether the named format does not exist or its check failed, so in
    // the second case it may follow more specific errors already in the list.
    if (!ok) p_Errores.Add(kSinFormato);
    return ok;
}

QString clsProcesadorFicheros::strCorregirErroresFormato(const QString& p_strRegistro, const QString& p_strFormato,
                                                         vb::Collection& p_colModificaciones) const {
    return ui::trapErrors(QStringLiteral("strCorregirErroresFormato"), QString(), [&] {
        // The format has to be named: no search by trial is made, since a record that needs
        // correcting may not be accepted by any format. An unknown name gives an empty text.
        const FormatoPtr f = objFormatoNombrado(p_strFormato);
        clsInformeErrores informe;
        // Must come before the check, because the check is handed this report and the corrected
        // record is read from it afterwards.
        informe.Inicializar(f->strNombre(), p_strRegistro);
        vb::Collection errores;
        // The result is ignored and the list of errors stays local: what counts is what the report
        // recorded during the check.
        f->booVerificarRegistro(p_strRegistro, errores, &informe, true);
        // Without corrections the record is returned untouched and p_colModificaciones is left as
        // it was, even if the check found errors that were not corrected.
        if (informe.lngCorregidos() < 1) return p_strRegistro;
        informe.InformeModificaciones(p_colModificaciones);
        return informe.strRegistroCorregido();
    });
}

// ---------------------------------------------------------------------------
// Separator-delimited lines

bool clsProcesadorFicheros::booFSP_COL(const QString& p_strRegistro, vb::Collection& p_Datos,
                                       const QString& p_strSeparador, qint16 p_intCampos) const {
    // Builds the fields character by character. With "|" as separator and 4 fields, "A| B |" gives
    // "A", "B" and two empty texts to make up the number. p_intCampos is only a minimum: extra
    // fields are kept, and zero or less adds nothing.
    return ui::trapErrors(QStringLiteral("FSP_COL"), false, [&] {
        p_Datos.Clear();
        QString campo;
        for (const QChar c : p_strRegistro) {
            // Dropped before the separator is tested, so neither a tab nor a line end can act as
            // one.
            if (c == u'\t' || c == u'\n' || c == u'\r') continue;
            // The separator is compared with a single character, so an empty or longer one matches
            // nothing and the whole line becomes one field.
            if (p_strSeparador == QString(c)) {
                // Added even when empty, so fields keep their positions: "A||B" gives three, the
                // second of them empty.
                p_Datos.Add(vb::Trim(campo));
                campo.clear();
            } else {
                campo += c;
            }
        }
        // A separator at the end of the line closes the last field, it does not open one.
        if (!campo.isEmpty()) p_Datos.Add(vb::Trim(campo));
        while (p_intCampos > 0 && p_Datos.Count() < p_intCampos) p_Datos.Add(QString());
        return true;
    });
}

bool clsProcesadorFicheros::booDescomponerRegistro(const QString& p_strRegistro, vb::Collection& p_Datos,
                                                   const QString& p_strSeparador, qint16 p_intCampos) const {
    return booFSP_COL(p_strRegistro, p_Datos, p_strSeparador, p_intCampos);
}
