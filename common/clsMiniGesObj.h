#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QVariant>

// A small in-memory manager of typed objects. A caller defines objects and their
// properties (type, default, description, database field and separator,
// mandatory flag), then creates instances: keyed collections that it owns, with
// one value per property under the property's name, read and written through
// the typed members. Every typed member first checks that the object and the
// property are defined and of the member's type, and says in a message box what
// is wrong.
//
// Object and property names are upper-cased and trimmed by the defining, creating
// and typed members; the table and attribute reads use the names as passed (the
// registry's keys compare without regard to case all the same).
class clsMiniGesObj {
public:
    clsMiniGesObj();

    // The registry of object definitions, keyed by object name.
    vb::CollectionPtr colObjetos() const { return m_objetos; }
    void colObjetos(const vb::CollectionPtr& objetos) { m_objetos = objetos; }

    bool booAgregarObjeto(QString p_strNombre, const QString& p_strDescripcion, const QString& p_strTabla);
    // An empty field name becomes the property's name and an empty separator
    // "'"; the caller's variable receives the value filled in.
    bool booAgregarPropiedad(QString p_strObjeto, QString p_strPropiedad, QString p_strDescripcion, QString p_strTipo,
                             bool p_booObligatorio, const QString& p_strValorDefecto, QString& p_strCampoBD,
                             QString& p_strSeparadorBD);

    QString strTipoString() const { return QStringLiteral("STR"); }
    QString strTipoCurrency() const { return QStringLiteral("CUR"); }
    QString strTipoLong() const { return QStringLiteral("LNG"); }
    QString strTipoBoolean() const { return QStringLiteral("BOO"); }

    // Makes `p_colValores` a fresh instance (a new collection when it is none):
    // emptied, then one default per property in definition order.
    bool booCrearObjeto(QString p_strObjeto, vb::CollectionPtr& p_colValores);

    // Typed writes (the value last) and reads. A write replaces the entry, which
    // then stands last in the instance.
    void booValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad, bool valor);
    void strValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad,
                  const QString& valor);
    void curValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad,
                  vb::Currency valor);
    void lngValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad, qint32 valor);
    bool booValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad);
    QString strValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad);
    vb::Currency curValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad);
    qint32 lngValor(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad);

    QString strObjetoTabla(const QString& p_strObjeto);
    // A new collection of the object's property names, in definition order, without keys.
    vb::CollectionPtr colPropiedades(const QString& p_strObjeto);
    // The property by name or by its 1-based position among the object's properties.
    QString strPropiedadDescripcion(const QString& p_strObjeto, const QVariant& p_varPropiedad);
    QString strPropiedadCampoBD(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strPropiedadSeparadorBD(const QString& p_strObjeto, const QString& p_strPropiedad);
    // The mandatory flag in its text form.
    QString booPropiedadObligatorio(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strPropiedadTipo(const QString& p_strObjeto, const QString& p_strPropiedad);

private:
    bool booTipoCorrecto(const QString& objeto, const QString& propiedad, const QString& tipo);
    void escribir(const vb::CollectionPtr& valores, QString objeto, QString propiedad, const QString& tipo,
                  const QString& titulo, const QVariant& valor);
    // The entry converted by `convertir`; an invalid QVariant when it cannot be read.
    QVariant leer(const vb::CollectionPtr& valores, QString objeto, QString propiedad, const QString& tipo,
                  const QString& titulo, QVariant (*convertir)(const QVariant&));
    QString atributo(const QString& objeto, const QVariant& propiedad, const char* clave, const QString& titulo);

    vb::CollectionPtr m_objetos;
};
