/** The application version the pages report when no host tells them otherwise. */
export const APP_VERSION = '0.1.1';
