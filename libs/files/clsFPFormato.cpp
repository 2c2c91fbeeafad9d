/*
 * Holds the fields of one record format and applies them together to a record. booCargar and
 * booGuardar handle the format's own INI section and hand each field to clsFPCampo for its
 * section. GenerarDatosCalculados derives the field numbers, the record length and the index of
 * key fields, and must run again after fields are added, replaced or changed.
 * booIdentificarRegistro relies on that index, while ObtenerValores and booValidar walk the fields
 * themselves: the first fills a collection with values, the second reads them back by field name.
 */
#include "libs/files/clsFPFormato.h"

#include "common/BFG_FINI.h"
#include "common/PasosConAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

FPCampoPtr campoDe(const QVariant& v) { return v.value<FPCampoPtr>(); }

}  // namespace

// A copied list of shared pointers: the collection may change during a loop over it, while edits
// to a field reach the stored object.
std::vector<FPCampoPtr> clsFPFormato::campos() const {
    std::vector<FPCampoPtr> lista;
    for (const QVariant& v : *m_colCampos) lista.push_back(campoDe(v));
    return lista;
}

// Depends on the current lngNumero: 3 gives "Formato03", and 100 gives "Formato100" because
// padding does not cut.
QString clsFPFormato::strClaveFormatoINI() const {
    return QStringLiteral("Formato") + QString::number(lngNumero).rightJustified(2, u'0');
}

// ---------------------------------------------------------------------------
// The INI form

bool clsFPFormato::booGuardar(const QString& p_strFichero, qint32 p_lngNumero) {
    PasosConAviso paso(QStringLiteral("Guardar Formato Personalizado"));
    // The number has to be in place before the section name is built from it, here and in
    // booCargar. It stays in the object after saving.
    lngNumero = p_lngNumero;
    const QString seccion = strClaveFormatoINI();
    paso([&] {
        BFG_FINI::EscribirValorINI(p_strFichero, seccion, QStringLiteral("NOMBRE"), strNombre);
        BFG_FINI::EscribirValorINI(p_strFichero, seccion, QStringLiteral("DES_CAS"), strDescripcionCAS);
        BFG_FINI::EscribirValorINI(p_strFichero, seccion, QStringLiteral("DES_EUS"), strDescripcionEUS);
        BFG_FINI::EscribirValorINI(p_strFichero, seccion, QStringLiteral("NUM_CAMPOS"),
                                   QString::number(m_colCampos->Count()));
    });
    bool ok = true;
    qint32 numero = 0;
    // Fields are numbered by position, not by their lngNumero, and a failed one still uses its
    // number, so the sections agree with the NUM_CAMPOS written above.
    for (const FPCampoPtr& campo : campos())
        if (!campo->booGuardar(p_strFichero, seccion, ++numero)) ok = false;
    return ok && !paso.fallo();
}

// Uses the numbers stored in the format and the field, so GenerarDatosCalculados must have run
// since the last change of order. NUM_CAMPOS is not rewritten.
bool clsFPFormato::booGuardarCampo(const QString& p_strFichero, const clsFPCampo& p_objCampo) const {
    PasosConAviso paso(QStringLiteral("Guardar Campo"));
    bool guardado = false;
    paso([&] { guardado = p_objCampo.booGuardar(p_strFichero, strClaveFormatoINI(), p_objCampo.lngNumero); });
    return guardado && !paso.fallo();
}

bool clsFPFormato::booCargar(const QString& p_strFichero, qint32 p_lngNumero) {
    PasosConAviso paso(QStringLiteral("Cargar Formato Personalizado"));
    lngNumero = p_lngNumero;
    const QString seccion = strClaveFormatoINI();
    m_colCampos = vb::Collection::create();
    auto leer = [&](const char* clave, const QString& defecto) {
        return BFG_FINI::strLeerValorINI(p_strFichero, seccion, QString::fromLatin1(clave), defecto);
    };
    qint32 numCampos = 0;
    paso([&] { strNombre = leer("NOMBRE", QString()); });
    paso([&] { strDescripcionCAS = leer("DES_CAS", QString()); });
    paso([&] { strDescripcionEUS = leer("DES_EUS", QStringLiteral("@")); });
    // An unreadable count leaves numCampos at 0, so no field is read, and the failed step makes
    // the answer false.
    paso([&] { numCampos = vb::CLng(QVariant(leer("NUM_CAMPOS", QStringLiteral("0")))); });
    bool ok = true;
    for (qint32 m = 1; m <= numCampos; ++m) {
        auto campo = std::make_shared<clsFPCampo>();
        if (!campo->booCargar(p_strFichero, seccion, m)) {
            ok = false;
            // Later fields are still read so that their errors show too. The answer is already
            // false, and clsFPFichero::booCargar then leaves the whole format out.
            continue;
        }
        if (!paso([&] { m_colCampos->Add(QVariant::fromValue(campo), campo->strNombre); })) ok = false;
    }
    GenerarDatosCalculados();
    return ok && !paso.fallo();
}

// ---------------------------------------------------------------------------
// Derived data

void clsFPFormato::GenerarDatosCalculados() {
    // The length and the index are rebuilt from nothing, so a field that stopped being a key drops
    // out. Until this runs again, a change to booClave has no effect on identification.
    ui::trapErrorsVoid(QStringLiteral("Crear Indice Campos Clave"), [&] {
        m_lngLongitudRegistro = 0;
        m_colCamposClave = vb::Collection::create();
        qint32 numero = 0;
        for (const FPCampoPtr& campo : campos()) {
            campo->lngNumero = ++numero;
            // The furthest end counts, not the last field's, so field order does not matter.
            // Position 1 with length 5 ends at 5, position 6 with length 5 at 10, and the record
            // length is 10.
            m_lngLongitudRegistro = std::max(m_lngLongitudRegistro, campo->lngPosicionFinal());
            if (campo->booClave) m_colCamposClave->Add(QVariant::fromValue(campo), campo->strNombre);
        }
    });
}

// ---------------------------------------------------------------------------
// Records

void clsFPFormato::ObtenerValores(const QString& p_strRegistro, vb::Collection& p_colValores,
                                  bool p_booRecuperarNoImportables, bool p_booRecuperarConNombre) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener Valores"), [&] {
        p_colValores.Clear();
        for (const FPCampoPtr& campo : campos()) {
            const bool tomar = campo->booImportable || p_booRecuperarNoImportables;
            // A field that is not taken still gets an entry with an empty value, so a later lookup
            // by its name succeeds.
            const QString valor = tomar ? campo->strExtraerValor(p_strRegistro) : QString();
            if (p_booRecuperarConNombre)
                p_colValores.Add(valor, campo->strNombre);
            else if (campo->lngContador > 0)
                p_colValores.Add(valor, QStringLiteral("K_") + QString::number(campo->lngContador));
        }
    });
}

bool clsFPFormato::booIdentificarRegistro(const QString& p_strRegistro) const {
    return ui::trapErrors(QStringLiteral("Identificar Registro"), false, [&] {
        // A format without key fields cannot tell its records from others.
        if (m_colCamposClave->Count() == 0) return false;
        for (const QVariant& v : *m_colCamposClave) {
            const FPCampoPtr campo = campoDe(v);
            // Every key field has to match, and the first difference ends the search. Both sides
            // take the comparison form, so "001" in the record matches a NUM default of "1".
            if (campo->strValorClave(campo->strExtraerValor(p_strRegistro)) !=
                campo->strValorClave(campo->strValorDefecto))
                return false;
        }
        return true;
    });
}

bool clsFPFormato::booValidar(const vb::Collection& p_colDatos, vb::Collection& p_colErrores,
                              bool p_booValidarCamposNoImportables, bool p_booValidarCamposObligatorios) const {
    PasosConAviso paso(QStringLiteral("Validar Registro Tipo '") + strNombre + QStringLiteral("'."));
    bool ok = true;
    for (const FPCampoPtr& campo : campos()) {
        // Unless asked for, the values of these fields arrive empty from ObtenerValores, and a
        // mandatory one would be refused for that alone.
        if (!campo->booImportable && !p_booValidarCamposNoImportables) continue;
        // A value missing from the collection is reported and its field not checked.
        QString valor;
        // The failed step is remembered by paso, so the final answer is false although nothing is
        // added to p_colErrores.
        if (!paso([&] { valor = p_colDatos.Item(campo->strNombre).toString(); })) continue;
        bool obligatorio = false;
        bool tipo = false;
        if (campo->booValidar(valor, obligatorio, tipo)) continue;
        ok = false;
        if (p_booValidarCamposObligatorios && obligatorio)
            p_colErrores.Add(QStringLiteral("Campo obligatorio vacío: '") + campo->strNombre + QStringLiteral("'."));
        if (tipo)
            p_colErrores.Add(QStringLiteral("El campo '") + campo->strNombre +
                             QStringLiteral("' es númerico, pero tiene contenido alfanumérico: '") + valor +
                             QStringLiteral("'."));
    }
    return ok && !paso.fallo();
}

// Adds one row per field after whatever p_colDatos already holds; it is not cleared. The number in
// a row is counted here and does not depend on lngNumero being up to date.
void clsFPFormato::ObtenerDatosFormato(vb::Collection& p_colDatos) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener datos Formato"), [&] {
        qint32 numero = 0;
        for (const FPCampoPtr& campo : campos()) {
            auto fila = vb::Collection::create();
            fila->Add(strNombre);
            fila->Add(++numero);
            campo->ObtenerDatosCampo(*fila);
            p_colDatos.Add(fila);
        }
    });
}
