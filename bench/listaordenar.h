#pragma once
// What the benchmarks of the record list share: the sort dialog answered as a
// user would answer it.

#include "main/list/frmListaOrdenar.h"
#include "platform/ui/scriptedhandler.h"

#include <QDialog>
#include <QString>
#include <QTreeWidget>

namespace veces {

// Answers the list's next sort: the third item of its menu, then the dialog
// with the column titled `columna` chosen alone, descending.
inline void pedirOrden(ui::ScriptedHandler& respuestas, const QString& columna) {
    respuestas.answerMenu(2);
    respuestas.answerDialog([columna](QDialog& d) {
        auto& o = static_cast<frmListaOrdenar&>(d);
        for (int i = 0; i < o.lvCampos()->topLevelItemCount(); ++i)
            if (o.lvCampos()->topLevelItem(i)->text(0) == columna) o.lvCampos()->topLevelItem(i)->setSelected(true);
        o.cmdOrden_Click(1);
        o.cmdOrdenar_Click(0);
        return int(QDialog::Accepted);
    });
}

}  // namespace veces
