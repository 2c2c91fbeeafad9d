#pragma once

#include "main/list/ctrlLista.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QStringList>

#include <memory>

// A definitions database and a data database in a private folder, each open
// twice (the control's connection and another workstation's), and a control
// configured on them.
//
// The data table DECL holds declarants "NIF01", "NIF02"... named "Nombre 01"...
// in that order, with an amount, a percentage and a date.
class ListaFixture : public ::testing::Test {
protected:
    // One definitions row: name, position, alignment, width, origin, type, table, key, captions.
    struct Columna {
        int posicion;
        QString alineacion;
        int ancho;
        QString origen;
        QString tipo;
        QString tabla = QStringLiteral("DECL");
        QString clave = QString();
        QString cas = QString();
        QString eus = QString();
    };

    void SetUp() override;
    void TearDown() override;

    // The list "LST" with the given columns (the default: NIF key, name, amount, percentage, date).
    void definir(const QList<Columna>& columnas, const QString& lista = QStringLiteral("LST"));
    static QList<Columna> columnasDeclarantes();
    // n declarants, NIF01..; amounts and percentages null when `nulos`.
    void declarantes(int n, bool nulos = false);
    void borrar(const QString& nif);
    // A configured control: FilasPagina rows a page (0: derived from the height).
    std::unique_ptr<ctrlLista> lista(qint32 filasPagina, const QString& idioma = QStringLiteral("C"));
    // The texts of the first cell of every shown row.
    static QStringList filas(const ctrlLista& l);
    static QString nif(const vb::CollectionPtr& elemento);

    testsupport::TempFolder carpeta;
    dao::DBEngine motor;
    std::shared_ptr<dao::Database> definiciones;
    std::shared_ptr<dao::Database> datos;
    std::shared_ptr<dao::Database> otroPuesto;
    ui::ScriptedHandler avisos;
    std::unique_ptr<ui::ScopedHandler> ambito;
};
