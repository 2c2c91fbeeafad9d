/*
 * Keeps one node of the error tree: its own finding lines, and its children only as keys. The
 * child groups live in the tree's collection, so a count below a node looks each key up there
 * through GrupoDe.
 */
#include "libs/filing/dialogs/clsGrupoErrores.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

clsGrupoErrores::clsGrupoErrores() : m_hijos(vb::Collection::create()), m_errores(vb::Collection::create()) {}

qint16 clsGrupoErrores::intImagen() const {
    const QString tipo = m_tipoGrupo.trimmed().toUpper();
    if (tipo == QLatin1String("INFORMATIVO")) return 3;
    if (tipo == QLatin1String("GRUPO")) return 2;
    if (tipo == QLatin1String("ERROR")) return 1;
    return 0;
}

void clsGrupoErrores::AgregarError(const QString& p_strMensaje, const QString& p_strCampo,
                                   const QString& p_strValor) {
    auto linea = vb::Collection::create();
    linea->Add(p_strMensaje.trimmed());
    linea->Add(p_strCampo.trimmed());
    linea->Add(p_strValor.trimmed());
    m_errores->Add(linea);
}

qint32 clsGrupoErrores::lngNumeroErrores(const vb::CollectionPtr& p_colErrores) const {
    // Each level of the recursion traps its own errors: a lookup that fails inside a child makes
    // that child count 0, while this group still adds its own lines and its other children.
    return ui::trapErrors(QStringLiteral("lngNumeroErrores"), qint32(0), [&] {
        qint32 total = qint32(m_errores->Count());
        for (const QVariant& clave : *m_hijos) {
            total += GrupoDe(p_colErrores->Item(clave.toString()))->lngNumeroErrores(p_colErrores);
        }
        return total;
    });
}

void clsGrupoErrores::EliminarHijo(const QString& p_strClave) {
    // The key is trimmed and upper-cased because the tree keeps its keys in that form.
    ui::trapErrorsVoid(QStringLiteral("Eliminar Hijo"),
                       [&] { m_hijos->Remove(p_strClave.trimmed().toUpper()); });
}

GrupoErroresPtr GrupoDe(const QVariant& item) {
    if (!item.canConvert<GrupoErroresPtr>()) throw vb::Error(13, QStringLiteral("Type mismatch"));
    return item.value<GrupoErroresPtr>();
}
