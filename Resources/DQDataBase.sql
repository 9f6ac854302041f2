-- The tables of DQDataBase.sqlite. The build turns this file into the shipped database, and the app runs it again
-- on a database that lacks its tables, so every statement must be safe to repeat.
--
-- ZTimeStamp is the time a row was written, in seconds since 1970; REAL so the one-day expiry compares it as a
-- number. AbstractDetail and AbstractPlist hold one item's keyed archive.
--
-- Id is INTEGER: the server's ids are numeric texts, and with integer affinity such a text is stored as a number, so
-- "ORDER BY Id DESC" gives 100, 99, 10, 9 as the server counts them, where text order would give 99, 9, 100, 10.
-- An id that is not an integer text stays text and sorts after every number.

CREATE TABLE IF NOT EXISTS DQ_Articles (
    cId TEXT,
    Id INTEGER,
    AbstractDetail BLOB,
    Zorder INTEGER,
    ZTimeStamp REAL,
    imageUrl TEXT
);
-- A page read asks for one store id and one page number.
CREATE INDEX IF NOT EXISTS DQ_Articles_page ON DQ_Articles (cId, Zorder);

CREATE TABLE IF NOT EXISTS DQ_Subjects (
    Id INTEGER,
    imageUrl TEXT,
    ZTimeStamp REAL
);

CREATE TABLE IF NOT EXISTS DQ_ReadHistory (
    articleId TEXT
);
-- Every row a list lays out asks whether its article was read.
CREATE INDEX IF NOT EXISTS DQ_ReadHistory_articleId ON DQ_ReadHistory (articleId);

CREATE TABLE IF NOT EXISTS DQ_Favorites (
    articleId TEXT,
    AbstractPlist BLOB,
    ZTimeStamp REAL,
    url TEXT
);

CREATE TABLE IF NOT EXISTS DQ_Likes (
    articleId TEXT,
    AbstractPlist BLOB,
    ZTimeStamp REAL
);

CREATE TABLE IF NOT EXISTS DQ_Record (
    articleId TEXT,
    AbstractPlist BLOB,
    ZTimeStamp REAL,
    fileName TEXT
);

CREATE TABLE IF NOT EXISTS DQ_Music (
    articleId TEXT,
    AbstractPlist BLOB,
    ZTimeStamp REAL,
    fileName TEXT
);

CREATE TABLE IF NOT EXISTS DQ_DialogueDBCollectTable_Name (
    articleId TEXT,
    AbstractPlist BLOB,
    ZTimeStamp REAL,
    fileName TEXT
);

CREATE TABLE IF NOT EXISTS DQ_DialogueDBDownLoadTable_Name (
    articleId TEXT,
    AbstractPlist BLOB,
    ZTimeStamp REAL,
    fileName TEXT
);
