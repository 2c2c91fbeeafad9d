-- The user database's reference rows: they come with the template and are
-- kept by every upgrade and restore. No user data here.

INSERT INTO T_VERSION (NUMERO) VALUES (1);

INSERT INTO T_DESTINOS (CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('I', 'Internet', 'Internet'),
  ('P', 'Impreso', 'Inprimakia');

INSERT INTO EJERCICIO (EJERCICIO) VALUES (2015);

INSERT INTO [LISTA PERIODOS] (CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('1T', 'Primer trimestre', 'Lehen hiruhilekoa'),
  ('2T', 'Segundo trimestre', 'Bigarren hiruhilekoa'),
  ('3T', 'Tercer trimestre', 'Hirugarren hiruhilekoa'),
  ('4T', 'Cuarto trimestre', 'Laugarren hiruhilekoa');

INSERT INTO DA_LISTA_PERIODOS (ORDEN, TXTCAS, TXTEUS, VALOR) VALUES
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
