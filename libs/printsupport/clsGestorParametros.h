#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace dao {
class Database;
}
namespace win {
class ProfileFile;
}

// Every setting of a print-module run. Which parameters exist, where each is
// read in the parameters file, its default, type and whether it is mandatory are
// rows of a definitions table; the values come from the parameters file (or,
// without one, from the entry window) and are asked for by name. The flags VOV
// and AbrirPDF are read straight from the file, outside the definitions.
class clsGestorParametros {
public:
    clsGestorParametros();

    // The file the values were last loaded from; empty until a load had one.
    QString strFicheroParametros;
    // The entry window's file, when the window could not keep in it what was
    // accepted (the load then fails); empty otherwise.
    QString strFicheroNoGuardado;

    void strFicheroINI(const QString& p_strFichero);
    QString strFicheroINI() const;

    // Replaces the default of a loaded definition; it acts at the next load.
    void FicheroDatosDefecto(const QString& p_strValor, const QString& p_strNomClave);
    void FicheroLOGDefecto(const QString& p_strValor, const QString& p_strNomClave);

    qint32 lngParametro(const QString& p_strNombre) const;
    void strParametro(const QString& p_strNombre, const QString& p_strValor);
    QString strParametro(const QString& p_strNombre) const;
    bool BooVov() const;
    bool BooAbrirPDF() const;
    QString strParametroCont(qint16 p_intContador) const;

    bool booCargarConfiguracion(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTabla);
    bool booCargar_FicParametros(const QString& p_strFichero, bool& p_booAceptado, bool p_booValDef = false);
    bool booValidarParametros(QString& p_strError) const;

    // The loaded definitions in order, each the row's values keyed by column.
    const vb::CollectionPtr& colDefiniciones() const { return m_definiciones; }

private:
    void cambiarDefecto(const QString& p_strValor, const QString& p_strNomClave);
    bool booFicheroDeVentana(bool p_booValDef, bool& p_booAceptado, QString& p_strFichero);
    bool booBandera(const QString& p_strClave) const;

    vb::CollectionPtr m_definiciones;
    vb::CollectionPtr m_valores;
    QString m_strFicheroINI;
    // The parameters file as the last load read it, once, with its name.
    std::shared_ptr<const win::ProfileFile> m_fichero;
    QString m_strFicheroLeido;
};
