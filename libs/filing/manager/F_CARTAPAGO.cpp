/*
 * Builds a modal warning whose upper frame lists one row per declaration and whose lower frame
 * holds the question and the buttons. The caller sets the language and fills the collection first;
 * loading then makes the labels still lacking, fills them, and moves and enlarges the frames and
 * the window to fit. A button stores its index and closes the dialog, and the caller reads the
 * answer from that index.
 */
#include "libs/filing/manager/F_CARTAPAGO.h"

#include "libs/filing/manager/Disposicion.h"
#include "platform/ui/dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using Disposicion::Colocar;
using Disposicion::Control;

namespace {
// Heights and top, in twips, for a list of one row; Form_Load adds the growth for further rows.
constexpr int kAltoListaDiseno = 555;
constexpr int kAltoVentanaDiseno = 3200;
constexpr int kArribaInferior = 615;
}  // namespace

F_CARTAPAGO::F_CARTAPAGO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_CARTAPAGO"));
    setModal(true);
    m_fra[0] = Control<QFrame>(this, "Fra", 0);
    m_fra[1] = Control<QFrame>(this, "Fra", 1);
    for (QFrame* f : m_fra) f->setFrameShape(QFrame::Box);
    // Row 0 is the pattern: Form_Load places each further label below the one before it, with the
    // same left edge, width and height.
    m_descripciones.append(Control<QLabel>(m_fra[0], "LblDescripcion", 0));
    m_identificativos.append(Control<QLabel>(m_fra[0], "LblIdentificativo", 0));
    Colocar(m_descripciones[0], 120, 150, 4800, 255);
    Colocar(m_identificativos[0], 5040, 150, 1740, 255);
    m_lbl[1] = Control<QLabel>(m_fra[1], "Lbl", 1);
    m_lbl[1]->setWordWrap(true);
    Colocar(m_lbl[1], 840, 120, 5940, 1080);
    m_lbl[2] = Control<QLabel>(m_fra[1], "Lbl", 2);
    QFont negrita = m_lbl[2]->font();
    negrita.setBold(true);
    m_lbl[2]->setFont(negrita);
    Colocar(m_lbl[2], 840, 1260, 5940, 255);
    m_image1 = Control<QLabel>(m_fra[1], "Image1");
    m_image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Colocar(m_image1, 120, 240, 480, 480);
    const int izquierdas[] = {3000, 4440, 840};  // yes, no, yes to all
    for (int i = 0; i < 3; ++i) {
        m_cmd[i] = Control<QPushButton>(m_fra[1], "Cmd", i);
        Colocar(m_cmd[i], izquierdas[i], 1680, 1380, 375);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
}

void F_CARTAPAGO::Mostrar() {
    Form_Load();
    ui::execDialog(*this);
}

void F_CARTAPAGO::Form_Load() {
    const bool c = strIdioma == QLatin1String("C");
    auto t = [c](const char* cas, const char* eus) { return QString::fromUtf8(c ? cas : eus); };
    setWindowTitle(Disposicion::strTituloCajas());
    m_cmd[0]->setText(t("&SI", "&Bai"));
    m_cmd[1]->setText(t("&NO", "&Ez"));
    m_cmd[2]->setText(t("Si a &Todo", "&Danak Baiezkoa"));
    m_lbl[1]->setText(t("No ha consignado datos bancarios de domiciliación para esta declaración, cuando tramite esta "
                        "declaración a través del Aurkezbide se generará un documento de Carta de Pago que no podrá "
                        "ser anulado",
                        "Ez duzu helbideratzeko banku-daturik jarri aitorpen honetarako; aitorpen hau Aurkezbideren "
                        "bidez bideratzen duzunean, ezeztatu ezin izango den Ordainketa Gutun bat sortuko da"));
    m_lbl[2]->setText(t("¿Desea Continuar?", "Jarraitu nahi al duzu?"));
    m_cmd[2]->setVisible(!booSiUnica);
    const int alto = lngAltoFila();
    const int n = int(colMensajes->Count());
    for (int i = 1; i <= n; ++i) {
        // Labels are made only for rows that have none yet, so a second load reuses those of the
        // first. i counts from 1 like the collection, the label lists from 0.
        if (i > m_descripciones.size()) {
            for (QList<QLabel*>* lista : {&m_descripciones, &m_identificativos}) {
                QLabel* arriba = lista->last();
                QLabel* nueva = Control<QLabel>(m_fra[0], lista == &m_descripciones ? "LblDescripcion" : "LblIdentificativo",
                                                i - 1);
                nueva->setGeometry(arriba->x(), arriba->y() + arriba->height() + Twips::aPixeles(50), arriba->width(),
                                   arriba->height());
                lista->append(nueva);
            }
        }
        const vb::CollectionPtr fila = colMensajes->collection(i);
        m_descripciones[i - 1]->setText(fila->Item(1).toString());
        m_identificativos[i - 1]->setText(fila->Item(2).toString());
        m_descripciones[i - 1]->show();
        m_identificativos[i - 1]->show();
    }
    // Three rows give (255 + 50) * 2 = 610: the list frame grows from 555 to 1165, the lower frame
    // starts at 1225 and the window is 3810 high. The 50 is the gap put between the labels above,
    // so the two must stay equal.
    const int crecer = (alto + 50) * (n - 1);
    m_altoLista = kAltoListaDiseno + crecer;
    m_altoVentana = kAltoVentanaDiseno + crecer;
    Colocar(m_fra[0], 60, 0, 6900, m_altoLista);
    Colocar(m_fra[1], 60, kArribaInferior + crecer, 6900, 2160);
    setFixedSize(Twips::aPixeles(7020, m_altoVentana));
}

// The No button accepts too, so the dialog's own result does not tell the answers apart; intBoton
// does.
void F_CARTAPAGO::Cmd_Click(int index) {
    m_boton = qint16(index);
    accept();
}
