/*
 * Fills an in-memory message table from one database query and answers lookups from it, so a
 * lookup finds just what the last load put in. Load and lookup each run inside an error trap,
 * which turns a failure into False or an empty text.
 */
#include "libs/printsupport/clsGestorMensajes.h"

#include "common/BFG_BAS.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"

namespace KZM14_GMI {

bool clsGestorMensajes::booCargarMensajes(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTabla) {
    return ui::trapErrors(QStringLiteral("Cargar Tabla"), false, [&] {
        // The old rows go before the query runs, so a failed load does not leave the former
        // messages in place.
        m_tabla.Clear();
        m_tabla.strCampoCas = QStringLiteral("DES_CAS");
        m_tabla.strCampoEus = QStringLiteral("DES_EUS");
        const auto filas = BFG_BAS::colConsultaDAO(
            p_Dtb, QStringLiteral("SELECT * FROM [") + p_strTabla + QStringLiteral("] ORDER BY [CODIGO]"));
        if (!filas) return false;
        bool todas = true;
        for (const QVariant& item : *filas) {
            const auto fila = item.value<vb::CollectionPtr>();
            // The call is made even after an earlier row was refused, so the rows behind a
            // duplicate still load.
            todas &= m_tabla.booAgregarMensaje(fila->Item("TIPO").toString(), fila->Item("CODIGO").toString(), fila);
        }
        return todas;
    });
}

QString clsGestorMensajes::strMensaje(const QString& p_strCodigo, const QString& p_strTipo,
                                      const QString& p_strIdioma) const {
    return ui::trapErrors(QStringLiteral("Obtener Mensaje"), QString(), [&] {
        QString idioma = vb::UCase(vb::Trim(p_strIdioma));
        if (idioma != QLatin1String("E")) idioma = QStringLiteral("C");
        return vb::Trim(m_tabla.strMensaje(vb::UCase(vb::Trim(p_strTipo)), vb::UCase(vb::Trim(p_strCodigo)), idioma));
    });
}

}  // namespace KZM14_GMI
