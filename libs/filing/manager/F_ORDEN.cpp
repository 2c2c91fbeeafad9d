/*
 * Lets the user move fields between the free sortable ones and the sort keys in use.
 * objGesPresentacion has to be set before Mostrar, since loading and moving both go through it.
 * The lists are only a view: a move edits colOrden, and LlenarListas then rebuilds both sides from
 * the collections. The moves stay however the dialog is closed, so the caller reads
 * booDatosModificados afterwards to know whether to reload.
 */
#include "libs/filing/manager/F_ORDEN.h"

#include "common/clsGesMSG.h"
#include "libs/filing/manager/Disposicion.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "platform/ui/dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

using Disposicion::Colocar;
using Disposicion::Control;

F_ORDEN::F_ORDEN(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_ORDEN"));
    setModal(true);
    setFixedSize(Twips::aPixeles(5490, 4485));
    auto* fra = Control<QFrame>(this, "Fra");
    fra->setFrameShape(QFrame::Box);
    Colocar(fra, 0, 0, 5505, 3885);
    const char* etiquetas[] = {"M_LISTA_DISP", "M_LISTA_ORDEN"};
    for (int i = 0; i < 2; ++i) {
        m_lbl[i] = Control<QLabel>(fra, "lbl", i);
        m_lbl[i]->setWordWrap(true);
        m_lbl[i]->setProperty("Tag", QString::fromLatin1(etiquetas[i]));
        Colocar(m_lbl[i], 150 + i * 2940, 210, 2145, 435);
        m_lst[i] = Control<QListWidget>(fra, "lst", i);
        // The lists cover 180 to 2265 and 3120 to 5205 twips, which leaves the gap where the
        // arrows stand, from 2490 to 2925.
        Colocar(m_lst[i], 180 + i * 2940, 720, 2085, 2985);
    }
    const char* flechas[] = {">", ">>", "<", "<<"};
    for (int i = 0; i < 4; ++i) {
        m_cmd[i] = Control<QPushButton>(fra, "cmd", i);
        m_cmd[i]->setText(QString::fromLatin1(flechas[i]));
        Colocar(m_cmd[i], 2490, 1200 + i * 450, 435, 405);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    m_cmdSalir = Control<QPushButton>(this, "cmdSalir");
    m_cmdSalir->setProperty("Tag", QStringLiteral("M_SALIR"));
    Colocar(m_cmdSalir, 4170, 3990, 1245, 435);
    connect(m_cmdSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void F_ORDEN::Mostrar() {
    Form_Load();
    ui::execDialog(*this);
}

void F_ORDEN::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        objGesPresentacion->objGestorMensajes()->CargarMensajes(this, QStringLiteral("M_FORM_ORDEN"));
    });
    LlenarListas();
    booDatosModificados = false;
}

void F_ORDEN::LlenarListas() {
    for (QListWidget* l : m_lst) l->clear();
    const vb::CollectionPtr campos = objGesPresentacion->colCampos();
    const vb::CollectionPtr orden = objGesPresentacion->colOrden();
    // A row stores its position in the collection, not its row number. With fields 1, 2 and 3 and
    // the second in use, the left rows 0 and 1 carry 1 and 3.
    for (qsizetype i = 1; i <= campos->Count(); ++i) {
        const CampoConsultaPtr campo = CampoDe(campos->Item(i));
        const bool usado = std::any_of(orden->begin(), orden->end(),
                                       [&](const QVariant& o) { return CampoDe(o)->strNombre == campo->strNombre; });
        if (!campo->booOrdenable || usado) continue;
        auto* item = new QListWidgetItem(campo->strDescripcion, m_lst[0]);
        item->setData(Qt::UserRole, qint32(i));
    }
    for (qsizetype i = 1; i <= orden->Count(); ++i) {
        auto* item = new QListWidgetItem(CampoDe(orden->Item(i))->strDescripcion, m_lst[1]);
        item->setData(Qt::UserRole, qint32(i));
    }
}

void F_ORDEN::cmd_Click(int index) {
    QListWidget* origen = m_lst[index < 2 ? 0 : 1];
    QList<qint32> posiciones;
    // The double arrows take the whole list, the single ones just the selected current row.
    if (index == 1 || index == 3) {
        for (int i = 0; i < origen->count(); ++i) posiciones.append(origen->item(i)->data(Qt::UserRole).toInt());
    } else if (origen->currentItem() && origen->currentItem()->isSelected()) {
        posiciones.append(origen->currentItem()->data(Qt::UserRole).toInt());
    }
    if (posiciones.isEmpty()) return;
    const vb::CollectionPtr orden = objGesPresentacion->colOrden();
    if (index < 2) {
        for (qint32 p : posiciones) {
            const QVariant campo = objGesPresentacion->colCampos()->Item(p);
            // The name is the key of the entry, and LlenarListas compares the same name to leave
            // the field out on the left.
            orden->Add(campo, CampoDe(campo)->strNombre);
        }
    } else {
        // Removal goes from the highest position down, because taking out an entry moves the later
        // ones up. With 1, 2, 3 in rising order, removing 1 would leave the old third entry at 2.
        std::sort(posiciones.begin(), posiciones.end(), std::greater<>());
        for (qint32 p : posiciones) orden->Remove(qsizetype(p));
    }
    booDatosModificados = true;
    LlenarListas();
}
