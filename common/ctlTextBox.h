#pragma once

#include <QClipboard>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

// The text box of the data-entry screens: one inner box (`txt`) that knows the
// kind of value it holds and filters what the user types by that kind. It shows
// itself white on blue while it has the focus, and on leaving a number or
// amount box it cuts what exceeds the digit limits.
//
// The host writes values in the screen form ("," decimal separator, "." between
// thousands) and the box shows them as written. What the user types or pastes
// goes through the key filter; digits beyond the configured limits are refused
// as they are typed, and a number typed with a lone "." as decimal separator is
// rewritten with "," on leaving, so the screen form always reads it as typed.
//
// Properties are getter and setter overloads of one name, as the screens'
// controller calls them: box.lngDecimales(2); box.lngDecimales().
class ctlTextBox : public QWidget {
    Q_OBJECT

public:
    explicit ctlTextBox(QWidget* parent = nullptr);

    // --- public settings ---
    QString strValorGotFocus() const { return m_valorGotFocus; }
    void strValorGotFocus(const QString& valor) { m_valorGotFocus = valor; }
    qint32 lngNumeroMaximoDigitos() const { return m_maximoDigitos; }
    void lngNumeroMaximoDigitos(qint32 valor) { m_maximoDigitos = valor; }
    qint32 lngDecimales() const { return m_decimales; }
    void lngDecimales(qint32 valor) { m_decimales = valor; }
    bool booCualquierCaracter() const { return m_cualquierCaracter; }
    void booCualquierCaracter(bool valor) { m_cualquierCaracter = valor; }
    bool booAlfabeticos() const { return m_alfabeticos; }
    void booAlfabeticos(bool valor) { m_alfabeticos = valor; }
    bool booDigitos() const { return m_digitos; }
    void booDigitos(bool valor) { m_digitos = valor; }
    bool booEspacios() const { return m_espacios; }
    void booEspacios(bool valor) { m_espacios = valor; }
    QString strOtrosCaracteres() const { return m_otrosCaracteres; }
    void strOtrosCaracteres(const QString& valor) { m_otrosCaracteres = valor; }
    QString strProhibidos() const { return m_prohibidos; }
    void strProhibidos(const QString& valor) { m_prohibidos = valor; }

    // --- members ---
    bool booTabStop() const;
    void booTabStop(bool valor);
    // The characters accepted in the current kind; empty means every character.
    QString strCaracteresAceptados() const;
    void Enfocar();
    QString strCodigo() const { return m_codigo; }
    void strCodigo(const QString& valor);
    qint32 lngCodigo() const;
    // The inner box's text without blanks around it.
    QString Text() const;
    void Text(const QString& valor);
    qint32 lngMaxLength() const { return m_maxLength; }
    void lngMaxLength(qint32 valor);
    QString strToolTipText() const;
    void strToolTipText(const QString& valor);
    // 0 left, 1 right, 2 centre.
    void intAlineacion(qint16 valor);
    qint16 intAlineacion() const { return m_alineacion; }
    bool Enabled() const;
    // Also paints the background white: a host wanting another colour for a
    // disabled box sets lngBackColor afterwards.
    void Enabled(bool valor);
    // Colours as the platform writes them: red in the low byte, blue in the high one.
    qint32 lngBackColor() const { return m_backColor; }
    void lngBackColor(qint32 valor);
    bool booSigno() const { return m_signo; }
    void booSigno(bool valor) { m_signo = valor; }
    // "NUMERO", "IMPORTE", "CODIGO", "TEXTO", "FECHA" or "HORA"; any other word is "TEXTO".
    QString strFormato() const { return m_formato; }
    void strFormato(const QString& valor);
    bool booMayusculas() const { return m_mayusculas; }
    void booMayusculas(bool valor) { m_mayusculas = valor; }

    QLineEdit* txt() const { return m_txt; }

    // Inserts text at the cursor as if the user had pasted it: every character
    // through the key filter, and nothing at all when one is refused, the box
    // would hold more than its length or the digits would exceed the limits.
    // False when refused; a text too long for the box is told through
    // PegadoDemasiadoLargo.
    bool Pegar(const QString& texto);

signals:
    // Every change of the text: typed, written by the host or rewritten on leaving.
    void Change();
    // A paste refused whole because the box would then hold `largo`
    // characters and admits `admitidos`: the host says so in its language (a
    // box nobody listens to only beeps).
    void PegadoDemasiadoLargo(qsizetype largo, qint32 admitidos);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    bool esNumerico() const;
    // Steps of the key filter after the pass of backspace and tab: the
    // character to insert (upper-cased where the switch says), or nothing.
    std::optional<QChar> filtrar(QChar c, const QString& texto, bool haySeleccion) const;
    bool excedeLimites(const QString& candidato) const;
    QString textoConInsercion(const QString& insercion) const;
    bool teclaPulsada(QKeyEvent* evento);
    void PegarDesde(QClipboard::Mode modo);
    // Pastes, or beeps when the paste is refused and no host was told why.
    void PegarOAvisar(const QString& texto);
    void menuContextual(const QPoint& donde);
    void GotFocus();
    void LostFocus();
    void recortarDigitos();
    void colores(qint32 fondo, qint32 texto);

    QLineEdit* m_txt;
    QString m_valorGotFocus;
    qint32 m_maximoDigitos = 0;
    qint32 m_decimales = 0;
    bool m_cualquierCaracter = true;
    bool m_alfabeticos = false;
    bool m_digitos = false;
    bool m_espacios = false;
    QString m_otrosCaracteres;
    QString m_prohibidos;
    QString m_formato = QStringLiteral("TEXTO");
    bool m_signo = false;
    bool m_mayusculas = false;
    QString m_codigo;
    qint32 m_maxLength = 0;
    qint16 m_alineacion = 0;
    qint32 m_backColor = 0xFFFFFF;
    // The focus came with a click whose press is still to arrive.
    bool m_clicEntrada = false;
    // The box has had its focus gain and not yet its loss: its window going to
    // the back and coming to the front again is no new gain.
    bool m_enfocada = false;
    // The last refused paste was too long and a host heard of it.
    bool m_largoDicho = false;
};
