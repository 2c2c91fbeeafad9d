-- The definitions database of the additional-data component: the main
-- program's definition tables (built first from their own text), and the
-- component's own period list in place of the main program's: a period is
-- known by its number ORDEN, and VALOR tells its type ("0" the year, a number
-- above 0 a quarter, a text without a leading digit a month).
DROP TABLE LISTA_PERIODOS;
CREATE TABLE LISTA_PERIODOS (
  ORDEN   INTEGER NOT NULL PRIMARY KEY,
  TXTCAS  TEXT NOT NULL,
  TXTEUS  TEXT NOT NULL,
  VALOR   TEXT NOT NULL
);

INSERT INTO LISTA_PERIODOS (ORDEN, TXTCAS, TXTEUS, VALOR) VALUES
  (1, 'Anual', 'Urtekoa', '0'),
  (2, 'Primer trimestre', 'Lehen hiruhilekoa', '1'),
  (3, 'Segundo trimestre', 'Bigarren hiruhilekoa', '2'),
  (4, 'Tercer trimestre', 'Hirugarren hiruhilekoa', '3'),
  (5, 'Cuarto trimestre', 'Laugarren hiruhilekoa', '4'),
  (6, 'Enero', 'Urtarrila', 'ENE'),
  (7, 'Febrero', 'Otsaila', 'FEB'),
  (8, 'Marzo', 'Martxoa', 'MAR'),
  (9, 'Abril', 'Apirila', 'ABR'),
  (10, 'Mayo', 'Maiatza', 'MAY'),
  (11, 'Junio', 'Ekaina', 'JUN'),
  (12, 'Julio', 'Uztaila', 'JUL'),
  (13, 'Agosto', 'Abuztua', 'AGO'),
  (14, 'Septiembre', 'Iraila', 'SEP'),
  (15, 'Octubre', 'Urria', 'OCT'),
  (16, 'Noviembre', 'Azaroa', 'NOV'),
  (17, 'Diciembre', 'Abendua', 'DIC');
