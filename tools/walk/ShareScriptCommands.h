#pragma once
// The walk's share steps, registered as app commands of the walk scripts:
//
//     app share-board "title" "link"   the share board over the screen on top, for an item with that title
//                                      and link, answered as the content screens answer it (e-mail, or the
//                                      share routing)
//     app kit-answer "kit" "k=v&k=v"   the vendor app of a kit ("sinaWeibo", "wechat", "qq") answers the
//                                      kit's latest pending request with those fields
//     app share-marks                  the share edit screen showing adds its link and picture marks
//     app mail-result "sent"           the user finishes the mail composer showing ("sent", "saved",
//                                      "cancelled", "failed")

void registerShareScriptCommands();
