#pragma once
// The words the data manager and the screens share: the names of the result notifications, the keys of their
// userInfo and the values of receive_result, and the request keys under which running requests are
// registered. Observers match them by text, so writers and readers both use these constants. The account,
// share and shell subsystems' few shared names are declared here too, with them.

// --- Result notifications
inline constexpr const char* kGetAbstractsList_Notification = "kGetAbstractsList_Notification";
inline constexpr const char* kGetRecordAbstractsList_Notification = "kGetRecordAbstractsList_Notification";
inline constexpr const char* kGetSubjectChannels_Notification = "kGetSubjectChannels_Notification";
inline constexpr const char* Notification_Feedback = "Notification_Feedback";
inline constexpr const char* GetFavoriteData_Notification = "GetFavoriteData_Notification";
inline constexpr const char* GetRecordAbstractsData_Notification = "GetRecordAbstractsData_Notification";
inline constexpr const char* GetMusicAbstractsData_Notification = "GetMusicAbstractsData_Notification";
inline constexpr const char* GetAbstractsListFromDownLoad_Notification =
    "GetAbstractsListFromDownLoad_Notification";
inline constexpr const char* DeleteFavoriteData_Notification = "DeleteFavoriteData_Notification";
// Posted directly (the list travels as the object): the downloaded songs, and a read mark looked up or set.
inline constexpr const char* kGetAllMusicAbstractsFromDB = "kGetAllMusicAbstractsFromDB";
inline constexpr const char* CheckReadState = "CheckReadState";
// A short message for the user (a toast), posted on main with object none and the text under
// futherKey_TipMessage. The data manager has no screen of its own; the toast widget listens for this.
inline constexpr const char* kNewsManagerTip_Notification = "kNewsManagerTip_Notification";
inline constexpr const char* ShareWeibo_Notification = "ShareWeibo_Notification";
inline constexpr const char* WindowRootViewControllerDidChangeNotification =
    "WindowRootViewControllerDidChangeNotification";

// --- userInfo keys
inline constexpr const char* futherKey_Channel = "futherKey_Channel";
inline constexpr const char* futherKey_PageSize = "futherKey_PageSize";
inline constexpr const char* futherKey_AbstractsList = "futherKey_AbstractsList";
inline constexpr const char* futherKey_ChannelList = "futherKey_ChannelList";
inline constexpr const char* futherKey_SubjectAbstract = "futherKey_SubjectAbstract";
inline constexpr const char* futherKey_FavoriteDataType = "futherKey_FavoriteDataType";
inline constexpr const char* futherKey_FavoriteAbstracts = "futherKey_FavoriteAbstracts";
inline constexpr const char* futherKey_RecordAbstractDataType = "futherKey_RecordAbstractDataType";
inline constexpr const char* futherKey_MyAbstracts = "futherKey_MyAbstracts";
inline constexpr const char* futherKey_MusicAbstracts = "futherKey_MusicAbstracts";
inline constexpr const char* furtherKey_UserData = "furtherKey_UserData";
inline constexpr const char* furtherKey_UserTel = "furtherKey_UserTel";
inline constexpr const char* furtherKey_UserVerifyCode = "furtherKey_UserVerifyCode";
inline constexpr const char* futherKey_TipMessage = "futherKey_TipMessage";
// CheckReadState's userInfo: the article id and "1" (read) or "0".
inline constexpr const char* kCheckReadStateArticleIdKey = "articleId";
inline constexpr const char* kCheckReadStateIsHaveReadKey = "isHaveRead";
inline constexpr const char* receive_result = "receive_result";
inline constexpr const char* http_responsecode = "http_responsecode";
// The page number and the reply's byte count travel under these plain words.
inline constexpr const char* kFutherKeyPage = "page";
inline constexpr const char* kFutherKeyContentLength = "content-length";

// --- receive_result values
inline constexpr const char* data_correct = "data_correct";  // parsed with entries, or served from the store
inline constexpr const char* no_news = "no_news";            // parsed without error, no entry
inline constexpr const char* data_error = "data_error";      // the reply was not in the expected form
// The phone's own store could not be read (a local read of the downloads, the own recordings or the
// favourites): not the server's failure, so screens say nothing about the network.
inline constexpr const char* data_local_error = "data_local_error";

// --- Request keys: a prefix plus an id for requests that run side by side, a fixed text for the others
inline constexpr const char* kRequestKeyChannelPrefix = "channel_";
inline constexpr const char* kRequestKeySubjectChannelPrefix = "subjectChannel_";
inline constexpr const char* kRequestKeySubjectAbstractPrefix = "subjectAbstract_";
inline constexpr const char* kRequestKeyStudyPrefix = "study_";
inline constexpr const char* kRequestKeyAddLikePrefix = "addLike_";
inline constexpr const char* RequestKeyCategory = "RequestKeyCategory";
inline constexpr const char* RequestKeyFeedback = "RequestKeyFeedback";
inline constexpr const char* RequestKeyCheckNewestNotice = "RequestKeyCheckNewestNotice";
