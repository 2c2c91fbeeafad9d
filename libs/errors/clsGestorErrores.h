#pragma once

#include "libs/database/storage/clsGestorVariables.h"
#include "libs/errors/clsDefCampo.h"
#include "libs/errors/clsDefError.h"
#include "libs/errors/clsDefObjeto.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>

class clsListaErrores;
class clsRegError;
namespace dao {
class Database;
}

// The error manager: loads once, at start-up, the error definitions, the
// business objects and their fields from three tables of one database, answers
// lookups by code, object and field, and makes the error lists that record the
// findings of a check (each list keeps a reference to the manager that made it).
//
// A list refers back to its manager, so the manager must be owned by a
// std::shared_ptr (objCrearListaErrores fails otherwise).
class clsGestorErrores : public std::enable_shared_from_this<clsGestorErrores> {
public:
    clsGestorErrores() = default;

    QString strTablaErrores() const { return m_strTablaErrores; }
    void strTablaErrores(const QString& v) { m_strTablaErrores = v; }
    QString strTablaMaestroObjetos() const { return m_strTablaMaestroObjetos; }
    void strTablaMaestroObjetos(const QString& v) { m_strTablaMaestroObjetos = v; }
    QString strTablaObjetos() const { return m_strTablaObjetos; }
    void strTablaObjetos(const QString& v) { m_strTablaObjetos = v; }
    QString strBDL() const { return m_strBDL; }
    void strBDL(const QString& v) { m_strBDL = v; }

    // DefErrorPtr items keyed by the code in decimal; DefObjetoPtr items keyed
    // by the object name as stored. Both in ascending ORDEN.
    vb::CollectionPtr colErrores() const { return m_colErrores; }
    void colErrores(const vb::CollectionPtr& v) { m_colErrores = v; }
    vb::CollectionPtr colObjetos() const { return m_colObjetos; }
    void colObjetos(const vb::CollectionPtr& v) { m_colObjetos = v; }

    // The lookups give nullptr after a box naming what is missing. Names come
    // back trimmed and upper-cased through the reference forms.
    DefErrorPtr objDefError(qint32 p_lngCodigoError) const;
    DefObjetoPtr objDefObjeto(QString& p_strNombreObjeto) const;
    DefObjetoPtr objDefObjeto(const QString& p_strNombreObjeto) const;
    DefCampoPtr objDefCampo(QString& p_strNombreObjeto, QString& p_strNombreCampo) const;
    DefCampoPtr objDefCampo(const QString& p_strNombreObjeto, const QString& p_strNombreCampo) const;

    // Loads every definition from strBDL (opened shared and read-only for the
    // call only); true when everything loaded. A year above 0 becomes the
    // run-time variable EJERCICIO of the texts.
    bool booInicializar(qint32 p_lngEjercicio);

    // A new, empty list bound to this manager; nullptr after a box titled
    // "Crear Lista Errores".
    std::shared_ptr<clsListaErrores> objCrearListaErrores();

    // "$AVISO" and "$GENERAL", in any case and with blanks around, stand for an
    // object as a whole instead of one of its fields.
    bool booCampoGenerico(const QString& p_strCampo) const;

    static QString strCodigoGRAVE() { return QStringLiteral("GRAVE"); }
    static QString strCodigoAVISO() { return QStringLiteral("AVISO"); }
    static QString strCodigoMENSAJE() { return QStringLiteral("MENSAJE"); }
    static QString strCampoGenerico_Aviso() { return QStringLiteral("$AVISO"); }
    static QString strCampoGenerico_Error() { return QStringLiteral("$GENERAL"); }

    // For the lists: whether the definition of the record's code has exactly
    // this type (a code without definition shows the lookup's box).
    bool booEsTipoRegistro(const clsRegError& p_objRegistro, const QString& p_strTipo) const;
    bool booEsRegistroGrave(const clsRegError& p_objRegistro) const;
    bool booEsRegistroAviso(const clsRegError& p_objRegistro) const;
    bool booEsRegistroMensaje(const clsRegError& p_objRegistro) const;

private:
    using DatabasePtr = std::shared_ptr<dao::Database>;

    bool booAbrirBD();
    void CerrarBD();
    bool booCargarErrores();
    bool booCargarObjetos();
    // The fields of one object, or nullptr after the loader's box.
    vb::CollectionPtr colCargarCampos(const QString& p_strObjeto);
    bool booTablaPresente(const QString& tabla, const QString& texto, const QString& titulo) const;
    bool booConsultar(const vb::CollectionPtr& filas, const QString& sql, const QVariantList& parametros,
                      const QString& titulo) const;
    // A whole number read from a row; a text that is none raises a box with
    // the loader's title and marks the load failed.
    qint32 lngEntero(const QString& texto, const QString& titulo, bool& fallo) const;

    QString m_strTablaErrores;
    QString m_strTablaMaestroObjetos;
    QString m_strTablaObjetos;
    QString m_strBDL;
    vb::CollectionPtr m_colErrores = vb::Collection::create();
    vb::CollectionPtr m_colObjetos = vb::Collection::create();
    clsGestorVariables m_objGestorVariables;
    DatabasePtr m_db;
};

using GestorErroresPtr = std::shared_ptr<clsGestorErrores>;
