/*
 * Sets up all that a grid controller needs: definitions in one database, user data in another, and
 * a window to show them. SetUp writes and loads the definitions first, then creates the data file
 * and connects to it. A test adds its rows with fila and then calls configurar, which hands the
 * controller the managers, the connection and the grid. The base fixture supplies the folder, the
 * definitions connection and the object and screen managers.
 */
#pragma once

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/screens/FlexGrid.h"
#include "libs/screens/clsControladorGrid.h"
#include "libs/screens/tests/pantallasfixture.h"

#include <QPushButton>
#include <QWidget>

// A list item of four properties, its grid interface, a connection over one
// table of a user database, and a window with the grid and three buttons.
namespace gridfixture {

// Runs after kTablas, which creates the object and screen tables filled here; INTERFACES_BAS is
// not among those, so it is created in this text. It ties each column of T_LISTA to a property of
// LST, with CONTADOR and NIF marked S under CLAVE. The inserts without a column list depend on the
// order of the columns in the table.
inline const char* kDefiniciones = R"(
INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, DES_CAS, DES_EUS, TIPO, NUM, DECIMALES, TIPO_DATO) VALUES
 ('LST', 1, 'CONTADOR', 'Contador', 'Kontagailua', 'LNG', 4, 0, 'ENTERO'),
 ('LST', 2, 'NIF', 'NIF', 'IFZ', 'STR', 9, 0, 'TEXTO'),
 ('LST', 3, 'NOMBRE', 'Nombre', 'Izena', 'STR', 10, 0, 'TEXTO'),
 ('LST', 4, 'IMPORTE', 'Importe', 'Zenbatekoa', 'CUR', 8, 2, 'IMPORTE'),
 ('DOS', 1, 'A', 'Uno', 'Bat', 'STR', 4, 0, 'TEXTO'),
 ('DOS', 2, 'B', 'Dos', 'Bi', 'STR', 6, 0, 'TEXTO');
INSERT INTO INTERFACES_PAN_FORMATOS (FORMATO, FORMATO_GENERICO, SEPARADORES_MILES, LONGITUD) VALUES
 ('IMP', 'IMPORTE', 'S', 0);
INSERT INTO INTERFACES_PAN VALUES
 ('LST', 'LST', 'CONTADOR', 'GRID', 0, 'TEXTBOX', '', 'DER'),
 ('LST', 'LST', 'NIF', 'GRID', 1, 'TEXTBOX', '', ''),
 ('LST', 'LST', 'NOMBRE', 'GRID', 2, 'TEXTBOX', '', ''),
 ('LST', 'LST', 'IMPORTE', 'GRID', 3, 'TEXTBOX', 'IMP', 'DER'),
 ('DOS', 'DOS', 'A', 'GRID', 0, 'TEXTBOX', '', ''),
 ('DOS', 'DOS', 'B', 'GRID', 1, 'TEXTBOX', '', '');
CREATE TABLE INTERFACES_BAS (CONEXION TEXT, TABLA TEXT, CAMPO TEXT, CLAVE TEXT, OBJETO TEXT,
  PROPIEDAD TEXT, TIPO_BAS TEXT);
INSERT INTO INTERFACES_BAS VALUES
 ('LISTA', 'T_LISTA', 'CONTADOR', 'S', 'LST', 'CONTADOR', 'NUM'),
 ('LISTA', 'T_LISTA', 'NIF', 'S', 'LST', 'NIF', 'TXT'),
 ('LISTA', 'T_LISTA', 'NOMBRE', 'N', 'LST', 'NOMBRE', 'TXT'),
 ('LISTA', 'T_LISTA', 'IMPORTE', 'N', 'LST', 'IMPORTE', 'NUM');
)";

class VentanaGrid : public QWidget {
public:
    VentanaGrid() {
        setObjectName(QStringLiteral("F_LISTA_PRUEBA"));
        grid = new FlexGrid(this);
        grid->setObjectName(QStringLiteral("grd"));
        grid->Rows(2);
        grid->Cols(4);
        grid->setGeometry(0, 0, 400, 120);
        // Starts at 1 so that the array position and the Index property agree; cmd[0] stays null
        // and must not be used.
        for (int i = 1; i <= 2; ++i) {
            cmd[i] = new QPushButton(QStringLiteral("Cmd"), this);
            // Both buttons share one object name, as in a VB control array, and only Index tells
            // them apart.
            cmd[i]->setObjectName(QStringLiteral("Cmd"));
            cmd[i]->setProperty("Index", i);
        }
        resize(400, 200);
    }
    FlexGrid* grid;
    QPushButton* cmd[3] = {nullptr, nullptr, nullptr};
};

class Fixture : public pantallasfixture::Fixture {
protected:
    void SetUp() override {
        crear(kDefiniciones);
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
        ASSERT_TRUE(conexiones.booCargarConexiones(almacen));
        {
            // The data file is closed, and its handle released at the end of the block, before the
            // connection below opens it.
            auto db = dao::DBEngine().CreateDatabase(m_dir.filePath(QStringLiteral("DA.MDB")));
            db->ExecuteScript(QStringLiteral("CREATE TABLE T_LISTA (CONTADOR INTEGER, NIF TEXT, NOMBRE TEXT, IMPORTE CURRENCY);"));
            db->Close();
        }
        ASSERT_TRUE(usuario.booConectar(m_dir.filePath(QStringLiteral("DA.MDB")), false, false, 2015));
    }

    // Values go in by position, in the column order of T_LISTA. The amount is written with a
    // point, as in "1234.5", whatever the system's locale; a text that is no number would be
    // stored as 0.
    void fila(qint32 contador, const QString& nif, const QString& nombre, const char* importe) {
        ASSERT_TRUE(usuario.booEjecutarSQL(
            SentenciaSQL(QStringLiteral("INSERT INTO T_LISTA VALUES (?, ?, ?, ?)"),
                         {contador, nif, nombre, QVariant(QString::fromLatin1(importe).toDouble())}),
            true, true));
    }

    // Configured as a list window does: selection field 1, the buttons
    // Cmd(1) to Cmd(3) (the third missing), a condition on NIF, four columns.
    void configurar(const QVariant& nif) {
        controlador.AddCampoSeleccion(1);
        for (qint16 i = 1; i <= 3; ++i) controlador.AddControlDependiente(QStringLiteral("Cmd"), i);
        controlador.AddCondicionConsulta(QStringLiteral("NIF"), QStringLiteral("="), nif);
        // Columns are counted from 1 here, while INDICE in the screen rows counts the same four
        // from 0.
        controlador.AddColumna(1, 600, 6);
        controlador.AddColumna(2, 1500, 0);
        controlador.AddColumna(3, 1500, 0);
        controlador.AddColumna(4, 1200, 7);
        // Comes last, after the fields, buttons, condition and columns have been added. The
        // controller gets the addresses of fixture members, which live as long as the test.
        controlador.Inicializar(&pantallas, &conexiones, &usuario, &objetos, &w, QStringLiteral("LISTA"),
                                QStringLiteral("LST"), QStringLiteral("C"), w.grid);
    }

    // Builds a list of field names in the order given, without keys; no names give an empty
    // collection, not a null one.
    static vb::CollectionPtr orden(std::initializer_list<const char*> campos) {
        auto c = vb::Collection::create();
        for (const char* n : campos) c->Add(QString::fromLatin1(n));
        return c;
    }

    // Members are destroyed in reverse order: the window goes first, then the controller, and the
    // managers and connection it was given go after it.
    clsGestorConexSQL conexiones;
    clsInterfazAlmacDAO36 usuario;
    clsControladorGrid controlador;
    VentanaGrid w;
};

}  // namespace gridfixture
