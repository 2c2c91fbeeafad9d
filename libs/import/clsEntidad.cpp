/*
 * Fills an entity's members from one table row and answers whether the columns it requires were
 * there. A small reader fetches each column, puts an empty text in place of a missing one and
 * remembers the miss, so loading goes on to the end and the reader's flag becomes the result.
 * Language-dependent columns get a suffix from strIdioma, which must therefore be set before
 * booCargar is called.
 */
#include "libs/import/clsEntidad.h"

#include "common/BFG_STR.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"

namespace {

// Reads one column; a missing one shows its box and marks the load as failed.
class Lector {
public:
    // Only a reference is kept, so the row must outlive the reader.
    explicit Lector(const vb::Collection& fila) : m_fila(fila) {}
    // marcar always adds an empty text; it is called just to record a missing column, so the order
    // in which the two operands run does not matter.
    QString texto(const QString& columna) {
        return ui::trapErrors(QStringLiteral("Cargar Entidad"), QString(), [&] {
            return m_fila.Item(columna).toString();
        }) + marcar(columna);
    }
    // Trimming and upper-casing let names be compared directly, as booTienePadre does: " cliente "
    // becomes "CLIENTE".
    QString nombre(const QString& columna) { return vb::Trim(texto(columna).toUpper()); }
    bool ok() const { return m_ok; }

private:
    QString marcar(const QString& columna) {
        if (!m_fila.Exists(columna)) m_ok = false;
        return QString();
    }
    const vb::Collection& m_fila;
    // Once false it stays false, so a single miss decides the answer.
    bool m_ok = true;
};

}  // namespace

bool clsEntidad::booCargar(const vb::Collection& p_Dato) {
    const QString sufijo = strIdioma == QLatin1String("E") ? QStringLiteral("_EUS") : QStringLiteral("_CAS");
    Lector l(p_Dato);
    strNombre = l.nombre(QStringLiteral("ENTIDAD"));
    strDescricion = l.texto(QStringLiteral("DES") + sufijo);
    strDescripcionPlural = l.texto(QStringLiteral("DES_PLURAL") + sufijo);
    strPadre = l.nombre(QStringLiteral("PADRE"));
    strListaMensaje = l.texto(QStringLiteral("LISTA_MSG") + sufijo);
    strListaCodigo = l.nombre(QStringLiteral("LISTA_CODIGO"));
    strListaCampo = l.nombre(QStringLiteral("LISTA_CAMPO"));
    strTipoRegistro = l.nombre(QStringLiteral("TIPO_REGISTRO"));
    strMensajeRechazo = l.texto(QStringLiteral("RECHAZO") + sufijo);
    // Emptied first so that loading the same object again does not pile up sentences.
    colFrases->Clear();
    // A missing sentence is still added, as an empty text, so FRASE3 is always Item(3).
    for (int n = 1; n <= 4; ++n) colFrases->Add(l.texto(QStringLiteral("FRASE%1").arg(n) + sufijo));
    // The associations are optional: a table without the column has none.
    const QString asociadas =
        p_Dato.Exists(QStringLiteral("ENTIDAD_ASOCIADA")) ? l.texto(QStringLiteral("ENTIDAD_ASOCIADA")) : QString();
    colEntidadesAsociadas->Clear();
    if (!asociadas.isEmpty())
        ui::trapErrorsVoid(QStringLiteral("Cargar Entidad"), [&] {
            BFG_STR::DescomponerCadena(asociadas, QStringLiteral(","), colEntidadesAsociadas);
        });
    return l.ok();
}

bool clsEntidad::booEsEntidadAsociada(const QString& p_strEntidad) const {
    return colEntidadesAsociadas->Exists(p_strEntidad);
}

bool clsEntidad::booComprobarExistencia() const {
    // An entity not yet loaded has no sentences; the count is tested first so that Item(1) is not
    // requested then.
    return colFrases->Count() > 0 && colFrases->Item(1).toString() != QLatin1String("-");
}
