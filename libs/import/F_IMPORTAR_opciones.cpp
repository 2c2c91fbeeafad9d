// The choices of the wizard: the file, character set and format of step 0 and
// the add-or-replace answer of step 2.
#include "common/BFG_FIC.h"
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/clsGesImportacion.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// A remembered index, or -1 when the setting is not a whole number in range.
int indiceGuardado(const QString& valor, int cuenta) {
    // Surrounding blanks are ignored, while an empty or non-numeric text leaves ok false. With
    // cuenta 2, " 1 " gives 1 but "2" gives -1, since the last valid index is 1.
    bool ok = false;
    const int i = valor.trimmed().toInt(&ok);
    return ok && i >= 0 && i < cuenta ? i : -1;
}

}  // namespace

void F_IMPORTAR::CargarCombos() {
    m_cboJuego->clear();
    m_cboJuego->addItems({QStringLiteral("ANSI"), QStringLiteral("ASCII")});
    m_cboJuego->setCurrentIndex(0);
    // The fallback selected above stays in force when the stored index is unusable.
    const int juego = indiceGuardado(m_gestor->strParametroIni(QStringLiteral("Juego Caracteres")), 2);
    if (juego >= 0) m_cboJuego->setCurrentIndex(juego);
    m_cboFormato->clear();
    // The collection counts from 1 and the combo rows from 0, so format i lands in row i - 1. The
    // setting holds the row, not the collection position.
    for (qsizetype i = 1; i <= m_gestor->colFormatosImportacion->Count(); ++i)
        m_cboFormato->addItem(m_gestor->objFormato(i)->strDescripcion);
    // Qt selects the first item added to an empty combo, so this undoes that: without a usable
    // setting no format is chosen.
    m_cboFormato->setCurrentIndex(-1);
    const int formato = indiceGuardado(m_gestor->strParametroIni(QStringLiteral("Formato Importacion")),
                                       m_cboFormato->count());
    if (formato >= 0) m_cboFormato->setCurrentIndex(formato);
}

void F_IMPORTAR::cboJuego_Click() {
    // Index changes made while m_booCargando is set are not written back as if the user had chosen
    // them.
    if (m_booCargando || !m_gestor) return;
    m_gestor->strParametroIni(QStringLiteral("Juego Caracteres"), QString::number(m_cboJuego->currentIndex()));
}

void F_IMPORTAR::cmdBuscar_Click() {
    try {
        QFileDialog dialogo(this);
        dialogo.setObjectName(QStringLiteral("Dlg"));
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setNameFilters({strTextoMensaje(QStringLiteral("M_TODOS")) + QStringLiteral(" (*)"),
                                strTextoMensaje(QStringLiteral("M_TEXTO")) + QStringLiteral(" (*.txt)")});
        // The dialog opens in the folder of the path now in the box.
        dialogo.setDirectory(BFG_FIC::strExtraerRuta(m_txt->text()));
        // A cancelled dialog leaves the box and the setting as they were,
        // even after an earlier choice.
        if (ui::execDialog(dialogo) != QDialog::Accepted) return;
        const QStringList elegidos = dialogo.selectedFiles();
        if (elegidos.isEmpty() || elegidos.first().isEmpty()) return;
        m_txt->setText(elegidos.first());
        m_gestor->strParametroIni(QStringLiteral("Fichero"), elegidos.first());
    } catch (...) {
    }
}

void F_IMPORTAR::TextosPaso2() {
    // Entities that take part share the same labels, so when several do, the last one in the
    // collection decides the texts. Label f takes sentence f + 1: lblFrase 0 shows Item(1).
    for (qsizetype i = 1; i <= m_gestor->colEntidades->Count(); ++i) {
        const EntidadPtr e = m_gestor->objEntidad(i);
        if (!e->booComprobarExistencia()) continue;
        for (int f = 0; f < 4 && f < e->colFrases->Count(); ++f)
            ctl<QLabel>(QStringLiteral("lblFrase"), f)->setText(e->colFrases->Item(f + 1).toString());
    }
    auto* nota = ctl<QLabel>(QStringLiteral("lblNotaPaso2"));
    nota->setVisible(!m_gestor->strNotaPaso2.isEmpty());
    nota->setText(m_gestor->strNotaPaso2);
}

void F_IMPORTAR::HabilitarPaso2() {
    for (int f = 0; f < 4; ++f) control(QStringLiteral("lblFrase"), f)->setEnabled(m_booExistenDatos);
    m_opt[0]->setEnabled(m_booExistenDatos);
    m_opt[1]->setEnabled(m_booExistenDatos);
    // Narrows the general enabling above, so it must come after it. With data present and
    // BooHabilitarOpt0 false, the first option and its sentence, lblFrase 2, go grey while the
    // second option and lblFrase 3 stay usable.
    if (m_booExistenDatos) {
        m_opt[0]->setEnabled(m_gestor->BooHabilitarOpt0);
        control(QStringLiteral("lblFrase"), 2)->setEnabled(m_gestor->BooHabilitarOpt0);
    }
}

// Sentences 2 and 3 act as captions of the two options: clicking lblFrase 2 checks m_opt[0] and
// lblFrase 3 checks m_opt[1].
void F_IMPORTAR::lblFrase_Click(int index) {
    if (index < 2 || index > 3) return;
    // setChecked also works on a disabled button, so this test keeps a greyed sentence from
    // choosing its option.
    if (!control(QStringLiteral("lblFrase"), index)->isEnabled()) return;
    m_opt[index - 2]->setChecked(true);
}
