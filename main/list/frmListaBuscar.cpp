/*
 * Builds the search dialog and turns its buttons into numbered states that the list listens for.
 * The constructor lays out the widgets without texts; the owner then sets language, last search
 * and columns, and Form_Load fills the window from them, so those setters must come first. A click
 * copies the widgets into the members and only then changes the state, because the signal is what
 * makes the list read them. Columns are remembered by their position in m_campos, which can differ
 * from their position in the combo box.
 */
#include "main/list/frmListaBuscar.h"

#include "common/Twips.h"
#include "main/list/TextosLista.h"
#include "main/list/basLista.h"
#include "main/list/clsControlLista.h"
#include "platform/vb/strings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

QString lugar(const char* procedimiento) {
    return QStringLiteral("en frmListaBuscar.") + QLatin1String(procedimiento) + u'.';
}

QRect rectTwips(int x, int y, int w, int h) { return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(w, h)); }

}  // namespace

frmListaBuscar::frmListaBuscar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmListaBuscar"));
    // In front of its window, without a close box.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(false);
    setFixedSize(Twips::aPixeles(7185, 1425));
    auto* marco = new QFrame(this);
    marco->setGeometry(rectTwips(0, 0, 4845, 1455));
    m_txtBuscar = new QLineEdit(marco);
    m_txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    m_txtBuscar->setGeometry(rectTwips(1110, 150, 3585, 285));
    m_cboCampo = new QComboBox(marco);
    m_cboCampo->setObjectName(QStringLiteral("cboBuscar"));
    // Both combo boxes share one object name, as the labels and the buttons do among themselves;
    // the Index property tells them apart.
    m_cboCampo->setProperty("Index", 0);
    m_cboCampo->setGeometry(rectTwips(1110, 555, 3585, 315));
    m_cboCoincidir = new QComboBox(marco);
    m_cboCoincidir->setObjectName(QStringLiteral("cboBuscar"));
    m_cboCoincidir->setProperty("Index", 1);
    m_cboCoincidir->setGeometry(rectTwips(1110, 975, 3585, 315));
    const int arriba[] = {195, 600, 1020};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(marco);
        l->setObjectName(QStringLiteral("lblBuscar"));
        l->setProperty("Index", i);
        l->setGeometry(rectTwips(60, arriba[i], 960, 225));
    }
    const int botones[] = {165, 585, 1005};
    for (int i = 0; i < 3; ++i) {
        m_botones[i] = new QPushButton(this);
        m_botones[i]->setObjectName(QStringLiteral("cmdBuscar"));
        m_botones[i]->setProperty("Index", i);
        m_botones[i]->setGeometry(rectTwips(4965, botones[i], 2100, 315));
        // In a QDialog a push button is auto-default unless told otherwise, and would take over
        // Enter when focused. Turning it off keeps Enter on the first button.
        m_botones[i]->setAutoDefault(false);
        connect(m_botones[i], &QPushButton::clicked, this, [this, i] { cmdBuscar_Click(i); });
    }
    m_botones[0]->setDefault(true);
    connect(m_txtBuscar, &QLineEdit::textChanged, this, [this] { txtBuscar_Change(); });
    connect(m_cboCampo, &QComboBox::currentIndexChanged, this,
            [this] { m_cboCampo->setToolTip(m_cboCampo->currentText()); });
}

// The value is stored before the signal goes out, so a slot that reads Estado() sees the new one.
// The signal is sent even if the state is the same as before.
void frmListaBuscar::Estado(qint16 p_intEstado) {
    m_estado = p_intEstado;
    emit EstadoCambiado(p_intEstado);
}

// Meant to run once for each dialog, since the combo boxes are added to and not emptied. The
// states 1 and 4 are written straight to the member, so loading sends no signal.
void frmListaBuscar::Form_Load() {
    const QString donde = lugar("Form_Load");
    m_estado = 1;
    basLista::booPaso(donde, [&] {
        if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
            const QRect r = pantalla->geometry();
            move((r.width() - width()) / 2, (r.height() - height()) / 2 + Twips::aPixeles(150));
        }
    });
    basLista::booPaso(donde, [&] {
        setWindowTitle(TextosLista::strTexto(105 + m_idioma));
        // m_idioma is an offset added to each text number. With an offset of 0 the buttons take
        // 102 to 104 and the labels 105 to 107, the window title sharing 105 with the first label.
        for (int i = 0; i < 3; ++i) m_botones[i]->setText(TextosLista::strTexto(102 + i + m_idioma));
        const auto etiquetas = findChildren<QLabel*>(QStringLiteral("lblBuscar"));
        for (QLabel* l : etiquetas) l->setText(TextosLista::strTexto(105 + l->property("Index").toInt() + m_idioma));
    });
    basLista::booPaso(donde, [&] {
        if (!vb::Trim(m_texto).isEmpty()) {
            m_txtBuscar->setText(m_texto);
        } else {
            // With no text set there is no textChanged to run txtBuscar_Change, so the buttons are
            // disabled by hand.
            m_botones[0]->setEnabled(false);
            m_botones[1]->setEnabled(false);
        }
    });
    QString preseleccion;
    basLista::booPaso(donde, [&] {
        if (!m_campos) return;
        qint16 i = 0;
        for (const QVariant& v : *m_campos) {
            const clsControlLista& c = *v.value<clsControlListaPtr>();
            // The position counts hidden and unlabelled columns too. With A, a hidden B and C, C
            // is 2 in m_campos but 1 in the combo box, so the choice is carried over by label.
            if (i++ == m_indexCampo) preseleccion = c.strEtiqueta();
            if (!vb::Trim(c.strEtiqueta()).isEmpty() && c.lngAncho() > 0) m_cboCampo->addItem(c.strEtiqueta());
        }
    });
    basLista::booPaso(donde, [&] {
        for (int id : {118, 116, 117}) m_cboCoincidir->addItem(TextosLista::strTexto(id + m_idioma));
        const int elegido = m_cboCampo->findText(preseleccion, Qt::MatchExactly);
        // A remembered column that is now hidden is not found, and the first one offered is chosen
        // instead.
        m_cboCampo->setCurrentIndex(elegido >= 0 ? elegido : 0);
        m_cboCoincidir->setCurrentIndex(m_indexCoincidir);
    });
    m_estado = 4;
}

// Turns a label back into its position among all of m_campos. The first of two equal labels wins,
// and an unknown label gives 0, the first column.
qint16 frmListaBuscar::intIndiceCampo(const QString& etiqueta) const {
    qint16 i = 0;
    if (m_campos)
        for (const QVariant& v : *m_campos) {
            if (v.value<clsControlListaPtr>()->strEtiqueta() == etiqueta) return i;
            ++i;
        }
    return 0;
}

void frmListaBuscar::txtBuscar_Change() {
    const bool hay = !vb::Trim(m_txtBuscar->text()).isEmpty();
    m_botones[0]->setEnabled(hay);
    m_botones[1]->setEnabled(hay);
}

void frmListaBuscar::cmdBuscar_Click(int Index) {
    basLista::booPaso(lugar("cmdBuscar_Click"), [&] {
        if (Index == 2) {
            Estado(6);
            return;
        }
        // The text is kept as typed; blanks are trimmed only to decide whether the buttons are
        // enabled.
        m_texto = m_txtBuscar->text();
        m_indexCampo = intIndiceCampo(m_cboCampo->currentText());
        m_indexCoincidir = qint16(m_cboCoincidir->currentIndex());
        if (Index == 0) m_buscar = true;
        else m_buscarSig = true;
        Estado(Index == 0 ? 5 : 8);
    });
}

void frmListaBuscar::closeEvent(QCloseEvent* event) {
    // However the window is closed, the search ends as with the close button.
    if (m_estado != 6) Estado(6);
    event->accept();
}

void frmListaBuscar::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}
