/*
 * Answers lookups of error, object and field definitions from two collections held in memory,
 * creates the lists that record findings, and classifies a record by the type of its definition.
 * Lookups normalise names first and show one box when nothing is found, so callers need only
 * handle the nullptr. Field lookups go through the object's definition, and the record tests go
 * through the error's.
 */
#include "libs/errors/clsGestorErrores.h"

#include "libs/errors/clsListaErrores.h"
#include "libs/errors/clsRegError.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

void avisar(const QString& texto, const char* titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, QString::fromUtf8(titulo));
}

}  // namespace

DefErrorPtr clsGestorErrores::objDefError(qint32 p_lngCodigoError) const {
    const QString clave = QString::number(p_lngCodigoError);
    // The setter can store a null collection, which is treated like a code without definition.
    if (m_colErrores) {
        if (const auto item = m_colErrores->find(clave)) return item->value<DefErrorPtr>();
    }
    avisar(QStringLiteral("No existe el error con código ") + clave + QStringLiteral(" en la tabla de errores ") +
               m_strTablaErrores.toUpper(),
           "Propiedad Obtener Error");
    return nullptr;
}

DefObjetoPtr clsGestorErrores::objDefObjeto(QString& p_strNombreObjeto) const {
    p_strNombreObjeto = p_strNombreObjeto.trimmed().toUpper();
    if (m_colObjetos) {
        if (const auto item = m_colObjetos->find(p_strNombreObjeto)) return item->value<DefObjetoPtr>();
    }
    avisar(QStringLiteral("No existe el objeto ") + p_strNombreObjeto + QStringLiteral(" en la tabla de objetos ") +
               m_strTablaObjetos.toUpper(),
           "Propiedad Obtener Objeto");
    return nullptr;
}

DefObjetoPtr clsGestorErrores::objDefObjeto(const QString& p_strNombreObjeto) const {
    QString nombre = p_strNombreObjeto;
    return objDefObjeto(nombre);
}

DefCampoPtr clsGestorErrores::objDefCampo(QString& p_strNombreObjeto, QString& p_strNombreCampo) const {
    // Done before the object lookup, so the caller gets the normalised field name back even when
    // the object doesn't exist.
    p_strNombreCampo = p_strNombreCampo.trimmed().toUpper();
    const DefObjetoPtr objeto = objDefObjeto(p_strNombreObjeto);
    // The object's own box is enough when it has no definition.
    if (!objeto) return nullptr;
    return objeto->objCampo(p_strNombreCampo);
}

DefCampoPtr clsGestorErrores::objDefCampo(const QString& p_strNombreObjeto, const QString& p_strNombreCampo) const {
    // Both copies are needed because the reference form rewrites its arguments.
    QString objeto = p_strNombreObjeto;
    QString campo = p_strNombreCampo;
    return objDefCampo(objeto, campo);
}

std::shared_ptr<clsListaErrores> clsGestorErrores::objCrearListaErrores() {
    return ui::trapErrors(QStringLiteral("Crear Lista Errores"), std::shared_ptr<clsListaErrores>(), [&] {
        // The lock gives null when no shared_ptr owns this manager, for instance one created on
        // the stack; the list could not then hold a reference to it.
        GestorErroresPtr yo = weak_from_this().lock();
        if (!yo)
            throw vb::Error(91, QStringLiteral("El gestor de errores no está compartido: una lista no puede "
                                               "guardar una referencia a él"));
        auto lista = std::make_shared<clsListaErrores>();
        lista->objGestorErrores(yo);
        return lista;
    });
}

bool clsGestorErrores::booCampoGenerico(const QString& p_strCampo) const {
    const QString campo = p_strCampo.trimmed().toUpper();
    return campo == strCampoGenerico_Aviso() || campo == strCampoGenerico_Error();
}

// The comparison is exact, unlike the type tests of clsDefError: a definition whose strTipo is
// "AVI" is not matched by "AVISO". Every call looks the code up again, so asking all three
// questions below about an undefined code shows three boxes.
bool clsGestorErrores::booEsTipoRegistro(const clsRegError& p_objRegistro, const QString& p_strTipo) const {
    const DefErrorPtr def = objDefError(p_objRegistro.lngCodigo);
    return def && def->strTipo == p_strTipo;
}

bool clsGestorErrores::booEsRegistroGrave(const clsRegError& p_objRegistro) const {
    return booEsTipoRegistro(p_objRegistro, strCodigoGRAVE());
}

bool clsGestorErrores::booEsRegistroAviso(const clsRegError& p_objRegistro) const {
    return booEsTipoRegistro(p_objRegistro, strCodigoAVISO());
}

bool clsGestorErrores::booEsRegistroMensaje(const clsRegError& p_objRegistro) const {
    return booEsTipoRegistro(p_objRegistro, strCodigoMENSAJE());
}
