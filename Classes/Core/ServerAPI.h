#pragma once
// The wire contract with the app's own API server: its paths and the names of the request fields. Every path
// is relative to the API base address; every request but the avatar upload is a GET whose only parameter is
// the enciphered field envelope (RequestEnvelope).

namespace ServerAPI {

// --- Paths
inline constexpr const char* kArticleListPath = "mavelotte/article_list.json";
inline constexpr const char* kAddLikePath = "mavelotte/addLike.json";
inline constexpr const char* kAddFeedbackPath = "mavelotte/addFeedback.json";
inline constexpr const char* kStudyDataListPath = "mavelotte/studyDatalist.json";
inline constexpr const char* kStudyContentListPath = "mavelotte/studyContentList.json";
inline constexpr const char* kDialogueListPath = "mavelotte/dialogueList.json";
inline constexpr const char* kAddDialogueLogPath = "mavelotte/addDialogueLog.json";
inline constexpr const char* kAddTokenPath = "mavelotte/addToken.json";
inline constexpr const char* kLoginPath = "mavelotte/login.json";
inline constexpr const char* kLoginThirdPartyPath = "mavelotte/login3.json";
inline constexpr const char* kAddUserPath = "mavelotte/addUser.json";
inline constexpr const char* kUpdateUserPath = "mavelotte/updateUser.json";
inline constexpr const char* kUserPicPath = "mavelotte/userpic.json";  // multipart POST, no envelope
inline constexpr const char* kUpdatePicPath = "mavelotte/updatepic.json";
inline constexpr const char* kGetUserPath = "mavelotte/getUser.json";
inline constexpr const char* kSmsPath = "mavelotte/sms.json";

// --- Request fields (texts as values; a field without a value is left out, an empty text is sent as "")
inline constexpr const char* kFieldType = "TYPE";
inline constexpr const char* kFieldPageSize = "PAGE_SIZE";
inline constexpr const char* kFieldUserId = "USER_ID";
inline constexpr const char* kFieldCursor = "CURSOR";
inline constexpr const char* kFieldFrom = "FROM";
inline constexpr const char* kFieldUUID = "UUID";
inline constexpr const char* kFieldArticleId = "ART_ID";
inline constexpr const char* kFieldContact = "CONTECT";
inline constexpr const char* kFieldPassword = "PASSWORD";
inline constexpr const char* kFieldStudyId = "STUDY_ID";
inline constexpr const char* kFieldContentId = "CONTENT_ID";
inline constexpr const char* kFieldDialogueId = "DIALOGUE_ID";
inline constexpr const char* kFieldToken = "TOKEN";
inline constexpr const char* kFieldName = "NAME";
inline constexpr const char* kFieldOpenId = "OPENID";
inline constexpr const char* kFieldThirdType = "THIRDTYPE";
inline constexpr const char* kFieldTel = "TEL";
inline constexpr const char* kFieldGender = "GENDER";
inline constexpr const char* kFieldAge = "AGE";
inline constexpr const char* kFieldArea = "AREA";
inline constexpr const char* kFieldSurname = "SURNAME";
inline constexpr const char* kFieldOccupation = "OCCUPATION";
inline constexpr const char* kFieldEmail = "EMAIL";
inline constexpr const char* kFieldSignature = "SIGNATURE";
inline constexpr const char* kFieldPic = "PIC";
inline constexpr const char* kFieldId = "ID";

// The first page of every list, and the dialogue lines' one page.
inline constexpr const char* kFirstPageCursor = "0";
inline constexpr const char* kDialoguePageSize = "100";
// The part name of the avatar upload's file.
inline constexpr const char* kUploadPartName = "upload";

}  // namespace ServerAPI
