/*
 * Declares a dialog that is configured through public members and setters and hands its loaded
 * fields and rows back through reference accessors. The private loading steps take the open
 * dao::Database by shared pointer and answer with a bool. Those references point into the dialog
 * itself, so they are good only while it exists.
 */
#pragma once

#include "libs/backup/clsCampoConsulta.h"
#include "libs/backup/clsListViewCopia.h"
#include "common/clsManejadorControles.h"
#include "platform/vb/collection.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
namespace dao {
class Database;
}

// The content report of a backup: the file, its date, an optional presenter
// line and the list of the declarants it holds, sortable by any column.
class F_INFORME_CS : public QDialog {
public:
    explicit F_INFORME_CS(QWidget* padre = nullptr);
    ~F_INFORME_CS() override;

    QString strNombre = QStringLiteral("COPIASEGURIDAD_CAMPOS");
    bool booAceptar = false;
    QString strBDE;
    QString strBDL;
    QString strConfiguracion;
    QString strRutaCs;
    bool BooActivo = false;
    QStringList colConsultas;

    QString strIdioma() const { return m_strIdioma; }
    void strIdioma(const QString& idioma);
    // Both title setters only store the text; a label already on screen does not change with the
    // call.
    void strTituloListaElementos(const QString& t) { m_tituloLista = t; }
    void strTituloNumElementos(const QString& t) { m_tituloNum = t; }

    // The window's texts by id: 101 to 110 Spanish, 201 to 210 Basque.
    static QString strTexto(int id);

    void Form_Load();
    void LtCS_ColumnClick(int columna);
    const QList<copias::clsCampoConsulta>& colCampos() const { return m_campos; }
    // The reference is const but the collection behind the pointer is not, so changes made through
    // it reach the dialog's own rows.
    const vb::CollectionPtr& colDatos() const { return m_datos; }
    clsListViewCopia& objLista() { return m_objLista; }

    // The widget pointers start null, so nothing may use them before the window has been built.
    QFrame* Fra = nullptr;
    QLabel* Lbl[6] = {};
    QLabel* LblDato[3] = {};
    QFrame* Line1 = nullptr;
    QTreeWidget* LtCS = nullptr;
    QPushButton* Cmd[2] = {};

    // QDialog's accept() and reject() both end in done(), so this override sees either way of
    // closing.
    void done(int resultado) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool booInicializar(const QString& bd);
    void CargarMensajes();
    bool booCargarCampos(const std::shared_ptr<dao::Database>& bd);
    QString strConsulta(const QString& nombre) const;
    bool booCargarPresentador(const std::shared_ptr<dao::Database>& bd);
    void OcultarPresentador();
    bool booCargarDeclaraciones(const std::shared_ptr<dao::Database>& bd);
    void LLenarLista();
    vb::CollectionPtr FormatearImportes(const vb::CollectionPtr& fila);
    void Cmd_Click(int indice);

    QString m_strIdioma = QStringLiteral("C");
    QString m_tituloLista;
    QString m_tituloNum;
    // Agrees with the default language "C": 100 is the base of the Spanish ids 101 to 110.
    qint16 m_intBaseTextos = 100;
    QList<copias::clsCampoConsulta> m_campos;
    vb::CollectionPtr m_datos;
    // Column indexes start at 0, so -1 equals no column.
    qint32 m_lngUltimaColumna = -1;
    qint32 m_lngSeparacion = 0;
    clsListViewCopia m_objLista;
    clsManejadorControles m_objManejador;
    bool m_guardado = false;
};
