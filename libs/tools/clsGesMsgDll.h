#pragma once

#include <QHash>
#include <QString>

class QWidget;

// The texts of the library's own windows, in one language, by number. Missing
// texts read as "$" and the caller's default, so they show up on screen.
class clsGesMsgDll {
public:
    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& v) { m_idioma = v; }

    // Stores a text under the number that begins p_strCodigo; a number already
    // stored keeps its first text and the failure is shown.
    void CargarMensaje(const QString& p_strMensaje, const QString& p_strCodigo);
    QString strMensaje(qint32 p_lngCodigo, const QString& p_strMensajeDefecto) const;
    // Captions of the window's controls from their "M<n>" tags, in control order.
    void CargarMensajesFormulario(QWidget& p_Form) const;

    // The number a text such as "05" or "5.0" stands for.
    static qint32 lngNumero(const QString& texto);

private:
    QString m_idioma = QStringLiteral("C");
    QHash<QString, QString> m_textos;
};
