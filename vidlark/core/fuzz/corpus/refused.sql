ATTACH DATABASE '/tmp/x.db' AS x
PRAGMA max_page_count = 99999999
CREATE TABLE t (a)
SELECT load_extension('x')
INSERT INTO sqlite_master VALUES (1, 2, 3, 4, 5)
