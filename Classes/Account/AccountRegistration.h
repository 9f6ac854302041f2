#pragma once
// The account library's part of the launch: the archived user and the logged-in user's id the data manager's
// requests carry. The app delegate calls it once at launch.

void registerAccount();
