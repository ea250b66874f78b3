#pragma once

// Shows the hub's messages in modal message boxes with one OK button, over the active window.
void installeBoitesMessageQt();
