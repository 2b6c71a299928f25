// The game window's banner, rotating through four frames that advertise two partner
// sites, and the link to the product's site.
#include "board/form1_game_window.h"
#include "chrome/web_links.h"

void Form1::TmrBanner_Timer() {
  ++BannerTickCount;
  if (BannerTickCount == 1) ImgBanner.setPicture(Ind1.picture());
  if (BannerTickCount == 10) ImgBanner.setPicture(Ind2.picture());
  if (BannerTickCount == 20) ImgBanner.setPicture(Ind3.picture());
  if (BannerTickCount == 30) ImgBanner.setPicture(Ind4.picture());
  if (BannerTickCount == 40) {
    ImgBanner.setPicture(Ind1.picture());
    BannerTickCount = 0;
  }
}

// The banner shares its holder's picture, so the picture itself tells the frame.
// Before the first rotation it shows its design picture, frame 2's artwork, and a
// click then opens frame 2's site rather than nothing.
void Form1::ImgBanner_Click() {
  const forms::Picture& shown = ImgBanner.picture();
  const char* address = WebLinks::PartnerSiteB;
  if (shown && shown == Ind1.picture())
    address = WebLinks::PartnerSiteA;
  else if (shown && shown == Ind3.picture())
    address = WebLinks::PartnerSiteA;
  else if (shown && shown == Ind2.picture())
    address = WebLinks::PartnerSiteB;
  else if (shown && shown == Ind4.picture())
    address = WebLinks::PartnerSiteB;
  runtime().openUrl(address);
}

void Form1::ImgBanner_MouseMove(int, int, float, float) { Label1.setCaption("Press here to visit the website..."); }

void Form1::LbTYLink_Click() { runtime().openUrl(WebLinks::ProductSite); }
