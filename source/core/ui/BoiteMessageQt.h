#pragma once

// Shows the hub's messages in modal message boxes with one OK button, and its questions with Yes and
// No, over the active window.
void installeBoitesMessageQt();
