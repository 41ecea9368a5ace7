// A signed-in session of the sync service, as the controller holds it.

export interface AccountSession {
  readonly token: string;
  readonly userId: string;
  readonly email: string;
  /** Instant text at which the service stops accepting the token. */
  readonly expiresAt: string;
}
