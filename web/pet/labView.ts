/**
 * The stored page carries the class "desktop-pet", which hides the motion lab: the pet window and the landing
 * page's frame show only the character. Opened in a browser as "pet.html?lab", the page shows the lab.
 * (In the pet window the scene puts the class back, whatever the address says.)
 */
if (new URLSearchParams(location.search).has('lab')) {
  document.documentElement.classList.remove('desktop-pet');
}
