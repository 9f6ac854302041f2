#pragma once
// The tables of the app's database, as Resources/DQDataBase.sql makes them. Code names a table through these;
// a test checks the list against the schema.

#include <array>

// The table of cached channel pages.
inline constexpr const char* kArticlesTableName = "DQ_Articles";
// The cached pages of the study categories.
inline constexpr const char* kSubjectsTableName = "DQ_Subjects";
// The local registers.
inline constexpr const char* kLikesTableName = "DQ_Likes";
inline constexpr const char* kFavoritesTableName = "DQ_Favorites";
inline constexpr const char* kReadHistoryTableName = "DQ_ReadHistory";
inline constexpr const char* kRecordTableName = "DQ_Record";
inline constexpr const char* kMusicTableName = "DQ_Music";
inline constexpr const char* kDialogueDownLoadTableName = "DQ_DialogueDBDownLoadTable_Name";
inline constexpr const char* kDialogueCollectTableName = "DQ_DialogueDBCollectTable_Name";

// Every table the schema makes; a database that lacks one gets the schema laid into it.
inline constexpr std::array<const char*, 9> kDataBaseTableNames = {
    kArticlesTableName,  kSubjectsTableName,        kReadHistoryTableName,
    kFavoritesTableName, kLikesTableName,           kRecordTableName,
    kMusicTableName,     kDialogueCollectTableName, kDialogueDownLoadTableName,
};
