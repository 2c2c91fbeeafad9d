#pragma once

#include "common/BFG_BAS.h"
#include "platform/vb/collection.h"

#include <QString>

class QWidget;

// A bilingual message table read from one database table (a code, its Spanish
// and its Basque text per row). It returns a message in its current language
// ("C" Spanish, "E" Basque) and gives a window its caption, and its controls
// their captions and tool tips, from the table.
//
// A form marks its texts at design time: a control whose Tag is "MSG:" and a
// code takes that message as caption, one whose tool tip is "TTT:" and a code
// takes it as tool tip:
//     label->setProperty("Tag", "MSG:TIT_NOMBRE");
//     boton->setToolTip("TTT:AYUDA_ACEPTAR");
//     mensajes.CargarMensajes(this, "TIT_VENTANA", true);
class clsGesMSG {
public:
    clsGesMSG();

    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& valor) { m_idioma = valor; }
    // Messages keyed by code, each {"C": Spanish, "E": Basque}.
    vb::CollectionPtr colMensajes() const { return m_mensajes; }
    void colMensajes(const vb::CollectionPtr& valor) { m_mensajes = valor; }
    QString strCampoCodigo() const { return m_campoCodigo; }
    void strCampoCodigo(const QString& valor) { m_campoCodigo = valor; }
    QString strCampoCas() const { return m_campoCas; }
    void strCampoCas(const QString& valor) { m_campoCas = valor; }
    QString strCampoEus() const { return m_campoEus; }
    void strCampoEus(const QString& valor) { m_campoEus = valor; }
    QString strTabla() const { return m_tabla; }
    void strTabla(const QString& valor) { m_tabla = valor; }

    // Replaces the whole table with the rows of strTabla.
    bool booCargar(const BFG_BAS::DatabasePtr& p_Dtb);
    // The message in strIdioma; "" after a box when the code or the language has none.
    QString strMensaje(const QString& p_strCodigo);
    // The window's caption from p_strCodigoCaption (when not empty), then each
    // control's caption from its Tag ("MSG:" and a code when the prefix switch is
    // on, else the whole tag) and its tool tip from "TTT:" and a code. A code
    // without a text shows itself.
    void CargarMensajes(QWidget* p_Form, const QString& p_strCodigoCaption, bool p_booCargarMensajesConPrefijoMSG);
    // The filing, backup and import libraries' form: every control with a Tag
    // takes the message of its tag as it is (empty when missing); tool tips stay.
    void CargarMensajes(QWidget* p_Form, const QString& p_strCodigoCaption);

private:
    QString m_idioma = QStringLiteral("C");
    QString m_campoCodigo = QStringLiteral("CODIGO");
    QString m_campoCas = QStringLiteral("DES_CAS");
    QString m_campoEus = QStringLiteral("DES_EUS");
    QString m_tabla = QStringLiteral("MENSAJES");
    vb::CollectionPtr m_mensajes;
};
