#pragma once

#include "common/BFG_BAS.h"
#include "platform/vb/collection.h"

#include <QString>

class QWidget;

// Two small bilingual tables in memory: simple messages found by a code, and
// screen texts that give a window and its controls their captions. Either table
// is filled from a database query or one entry at a time. "E" in strIdioma
// selects the Basque texts; anything else the Spanish ones.
//
// A window applies its texts with
//     clsGesMsgSencillo textos;
//     textos.strIdioma(idioma);
//     textos.booAgregarMensajePantalla("F_ATTCON", "", 0, "Contactos", "Harremanak");  // the caption
//     textos.booAgregarMensajePantalla("F_ATTCON", "lbl", 2, "Nombre", "Izena");       // lbl, Index 2
//     textos.Pantalla_CargarMensajes(this, "F_ATTCON");
// A control outside a group of controls is addressed with index 0.
class clsGesMsgSencillo {
public:
    clsGesMsgSencillo();

    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& valor) { m_idioma = valor; }

    // The query gives the code, the Spanish and the Basque text as its first three
    // columns, and a unique field "CODIGO".
    bool booCargarMensajesSimplesBD(const BFG_BAS::DatabasePtr& db, const QString& p_strSQL);
    // The query gives the screen, the control's name and index, the Spanish and
    // the Basque text as its first five columns, and a unique field "CODIGO".
    bool booCargarMensajesPantallaBD(const BFG_BAS::DatabasePtr& db, const QString& p_strSQL);
    bool booAgregarMensajeSimple(const QString& p_strCodigo, const QString& p_strTxtCas, const QString& p_strTxtEus);
    bool booAgregarMensajePantalla(const QString& p_strPantalla, const QString& p_strControl, qint32 p_lngIndex,
                                   const QString& p_strTxtCas, const QString& p_strTxtEus);
    // The message in the current language; "" after a box when there is none.
    QString strObtenerMensaje(const QString& p_strCodigo);
    void Pantalla_CargarMensajes(QWidget* ventana, QString p_strPantalla);

    vb::CollectionPtr colMensajes() const { return m_mensajes; }
    vb::CollectionPtr colPantallas() const { return m_pantallas; }

private:
    QString claveTexto() const;
    template <typename F>
    bool cargar(const BFG_BAS::DatabasePtr& db, const QString& sql, const QString& titulo, F agregarFila);

    QString m_idioma = QStringLiteral("C");
    vb::CollectionPtr m_mensajes;
    vb::CollectionPtr m_pantallas;
};
