/*
 * Asks whether to open the e-filing page and, on yes, hands the address for the current language
 * to the desktop. The constructor builds the controls once; booConectarAurkezbide then reads the
 * settings, has Form_Load fill in the texts and waits in the dialog's event loop. Both buttons and
 * Esc end in cmd_Click, which notes the answer in booSiPulsado and writes the switch that decides
 * whether the question appears next time. The caller gets booSiPulsado back, or false at once when
 * the settings turn the question off.
 */
#include "libs/filing/manager/F_AURKEZBIDE.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/B_API.h"
#include "libs/filing/manager/Disposicion.h"
#include "platform/ui/dialogs.h"
#include "platform/win/folders.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QUrl>

using Disposicion::Colocar;
using Disposicion::Control;

namespace {

const QString kSeccion = QStringLiteral("Aurkezbide");

// Only a web address goes to the desktop's opener: a local file or another
// scheme named in the editable settings file would be run.
bool booDireccionWeb(const QString& direccion) {
    const QUrl url(direccion.trimmed(), QUrl::TolerantMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (esquema == QLatin1String("http") || esquema == QLatin1String("https"));
}

}  // namespace

// The settings file is AURKEZBIDE.INI in the program's folder unless booConectarAurkezbide is
// given another one.
F_AURKEZBIDE::F_AURKEZBIDE(QWidget* parent)
    : QDialog(parent),
      m_fichero(BFG_FIC::strComponerRuta(win::programFolder(), QStringLiteral("AURKEZBIDE.INI"))) {
    setObjectName(QStringLiteral("F_AURKEZBIDE"));
    setWindowTitle(QStringLiteral("Aurkezbide"));
    // CustomizeWindowHint drops the default title bar, so the title and the close box have to be
    // asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(Twips::aPixeles(5400, 2700));
    m_lblPregunta = Control<QLabel>(this, "lblPregunta");
    m_lblPregunta->setAlignment(Qt::AlignCenter);
    m_lblPregunta->setWordWrap(true);
    QFont negrita = m_lblPregunta->font();
    negrita.setBold(true);
    m_lblPregunta->setFont(negrita);
    Colocar(m_lblPregunta, 840, 120, 4440, 720);
    m_img = Control<QLabel>(this, "Img");
    m_img->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Colocar(m_img, 120, 180, 600, 600);
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = Control<QPushButton>(this, "cmd", i);
        // The buttons start at 1500 and 2820 twips; with a width of 1200 that leaves 120 between
        // them.
        Colocar(m_cmd[i], 1500 + i * 1320, 960, 1200, 375);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    m_cmd[0]->setDefault(true);
    m_lblAviso = Control<QLabel>(this, "lblAviso");
    m_lblAviso->setAlignment(Qt::AlignCenter);
    m_lblAviso->setWordWrap(true);
    Colocar(m_lblAviso, 120, 1440, 5160, 600);
    m_chk = Control<QCheckBox>(this, "chk");
    Colocar(m_chk, 120, 2220, 255, 255);
    m_lblCheck = Control<QLabel>(this, "lblCheck");
    // The check box is only as wide as its square and its text is a separate label, so clicks on
    // that text are caught in eventFilter.
    m_lblCheck->installEventFilter(this);
    Colocar(m_lblCheck, 420, 2220, 4800, 255);
}

QString F_AURKEZBIDE::strDireccionCas() {
    return QStringLiteral("https://aurkezbide.korvanko.example/sarrera?hizkuntza=es");
}

QString F_AURKEZBIDE::strDireccionEus() {
    return QStringLiteral("https://aurkezbide.korvanko.example/sarrera?hizkuntza=eu");
}

QString F_AURKEZBIDE::strLeer(const QString& clave, const QString& defecto) const {
    return BFG_FINI::strLeerValorINI(m_fichero, kSeccion, clave, defecto);
}

bool F_AURKEZBIDE::booConectarAurkezbide(const QString& p_strIdioma, const QString& p_strMensajePregunta,
                                         const QString& p_strMensajeCheck, const QString& p_strMensajeAviso,
                                         const QString& p_strFicheroConfiguracion) {
    try {
        if (!p_strFicheroConfiguracion.isEmpty()) m_fichero = p_strFicheroConfiguracion;
        // Only 'E', in either case and with or without blanks around it, selects Basque. Anything
        // else, an empty text included, becomes 'C'.
        m_idioma = p_strIdioma.trimmed().toUpper() == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("C");
        // An empty argument keeps the text already held: the default, or the one an earlier call
        // left on this object.
        if (!p_strMensajePregunta.isEmpty()) m_pregunta = p_strMensajePregunta;
        if (!p_strMensajeCheck.isEmpty()) m_textoCheck = p_strMensajeCheck;
        if (!p_strMensajeAviso.isEmpty()) m_aviso = p_strMensajeAviso;
        m_conCheck = strLeer(QStringLiteral("MostrarCheck"), QStringLiteral("S")).toUpper() == QLatin1String("S");
        const bool mostrar = strLeer(QStringLiteral("Mostrar"), QStringLiteral("S")).toUpper() == QLatin1String("S");
        // The current address serves as the default, so a file without this key leaves it
        // unchanged.
        m_wwwCas = strLeer(QStringLiteral("WWWCas"), m_wwwCas);
        m_wwwEus = strLeer(QStringLiteral("WWWEus"), m_wwwEus);
        // Cleared before every return below, so that a second call on the same window can't report
        // the answer to the first.
        booSiPulsado = false;
        if (!mostrar) return false;
        Form_Load();
        // The window's own event loop is the wait; it ends when the window unloads.
        ui::execDialog(*this);
        return booSiPulsado;
    } catch (...) {
        // Any failure counts as 'no', so the caller needs no handling of its own.
        return false;
    }
}

void F_AURKEZBIDE::Form_Load() {
    const bool c = m_idioma == QLatin1String("C");
    m_lblPregunta->setText(m_pregunta);
    m_lblCheck->setText(m_textoCheck);
    m_lblAviso->setText(m_aviso);
    m_cmd[0]->setText(c ? QStringLiteral("&Sí") : QStringLiteral("&Bai"));
    m_cmd[1]->setText(c ? QStringLiteral("&No") : QStringLiteral("&Ez"));
    m_chk->setVisible(m_conCheck);
    m_lblCheck->setVisible(m_conCheck);
    booActivo = true;
}

void F_AURKEZBIDE::cmd_Click(int index) {
    if (index == 0) {
        // The window stays on top of the others, so it has to go before the page opens or it would
        // cover it.
        hide();
        const QString direccion = m_idioma == QLatin1String("E") ? m_wwwEus : m_wwwCas;
        if (booDireccionWeb(direccion)) {
            QString parametros, carpeta;
            B_API::booAbrirConProgramaAsociado(this, direccion, parametros, carpeta);
        }
        booSiPulsado = true;
    }
    // The switch is written for 'no' as well as for 'yes': a ticked box stores 'N', and the next
    // call returns false without asking. A failed write is swallowed, as it must not keep the
    // window open or lose the answer.
    try {
        BFG_FINI::EscribirValorINI(m_fichero, kSeccion, QStringLiteral("Mostrar"),
                                   m_chk->isChecked() ? QStringLiteral("N") : QStringLiteral("S"));
    } catch (...) {
    }
    accept();
}

// Buttons and close box alike pass through here, so booActivo is cleared however the window ends.
void F_AURKEZBIDE::done(int resultado) {
    booActivo = false;
    QDialog::done(resultado);
}

void F_AURKEZBIDE::keyPressEvent(QKeyEvent* event) {
    // Esc answers "no", as the cancel button; only the close box leaves without an answer.
    if (event->key() == Qt::Key_Escape) {
        // The base class would reject the dialog on Esc and skip the writing of the switch; going
        // through cmd_Click keeps a ticked box.
        cmd_Click(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool F_AURKEZBIDE::eventFilter(QObject* objeto, QEvent* evento) {
    // The release is only observed, not consumed: the event still goes on to the label.
    if (objeto == m_lblCheck && evento->type() == QEvent::MouseButtonRelease) m_chk->toggle();
    return QDialog::eventFilter(objeto, evento);
}
