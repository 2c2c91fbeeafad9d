/*
 * Fills a print document from a query row and answers whether a mark name belongs to it. Names are
 * trimmed and put in upper case both on loading and on asking, so case does not matter.
 */
#include "libs/print/core/clsDocumentoImpresion.h"

#include "common/BFG_STR.h"
#include "platform/ui/dialogs.h"

bool clsDocumentoImpresion::booAsignarPopiedades(const vb::CollectionPtr& p_Datos) {
    const QString titulo = QStringLiteral("booAsignarPopiedades");
    bool correcto = true;
    // Each step has its own trap and always runs, so one bad column does not keep the later ones
    // from loading.
    const auto paso = [&](auto&& cuerpo) { correcto &= ui::trapErrors(titulo, false, [&] { cuerpo(); return true; }); };
    paso([&] { m_codigo = p_Datos->Item("ID_DOCUMENTO").toString().trimmed().toUpper(); });
    paso([&] { m_descripcion = p_Datos->Item("DESCRIPCION").toString().trimmed(); });
    // A fresh collection comes before the split, so a refilled document does not keep its old
    // marks.
    paso([&] { m_marcas = vb::Collection::create(); });
    paso([&] {
        // A repeated name stays once: the splitter shows the refusal and goes on.
        BFG_STR::DescomponerCadena(p_Datos->Item("MARCAS").toString().trimmed().toUpper(), QStringLiteral(","),
                                   m_marcas);
    });
    return correcto;
}

bool clsDocumentoImpresion::booMarcaRegistrada(const QString& p_strMarca) const {
    const QString nombre = p_strMarca.trimmed().toUpper();
    QString encontrada;
    if (m_marcas) {
        if (const auto item = m_marcas->find(nombre)) encontrada = item->toString();
    }
    return encontrada == nombre;
}
