/*
 * Reads a format table in one forward pass over a snapshot, turning each record into a keyed
 * collection of texts. An error on the way is trapped, shown and answered with False.
 */
#include "libs/files/AlmacenFormatosDAO.h"

#include "libs/files/FilaFormato.h"
#include "platform/dao/database.h"
#include "platform/dao/options.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

AlmacenFormatosDAO::AlmacenFormatosDAO(std::shared_ptr<dao::Database> p_Dtb) : m_Dtb(std::move(p_Dtb)) {}

bool AlmacenFormatosDAO::booRecuperarDatosSQL(const QString& p_strSQL, const QVariantList& p_Parametros,
                                              vb::Collection& p_Datos) {
    return ui::trapErrors(QStringLiteral("Consulta Base Datos"), false, [&] {
        // Raised inside the trap, so a null database ends in the same box and False as a failed
        // query.
        if (!m_Dtb) throw vb::Error::standard(vb::err::ObjectRequired);
        const auto rs = m_Dtb->OpenRecordset(p_strSQL, p_Parametros, dao::dbOpenSnapshot, dao::dbForwardOnly);
        while (!rs->Eof()) {
            auto fila = vb::Collection::create();
            for (int i = 0; i < rs->fieldCount(); ++i)
                fila->Add(FilaFormato::strTexto(rs->value(i)), rs->Fields(i).Name().trimmed().toUpper());
            // Rows are handed over as they are read, so those before an error stay in p_Datos.
            p_Datos.Add(fila);
            rs->MoveNext();
        }
        rs->Close();
        return true;
    });
}
