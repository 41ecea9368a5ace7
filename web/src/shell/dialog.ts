// The host's file and message dialogs.
import { invoke } from './core';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  multiple?: false;
  directory?: false;
  filters?: DialogFilter[];
  title?: string;
}

export interface SaveDialogOptions {
  defaultPath?: string;
  title?: string;
}

export interface MessageDialogOptions {
  title?: string;
  kind?: 'info' | 'warning' | 'error';
  /** Labels of the buttons; with two buttons the answer tells which one was chosen. */
  okLabel?: string;
  cancelLabel?: string;
}

/** Shows the open dialog; the chosen path, or null when cancelled. */
export function open(options: OpenDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|open', { options });
}

/** Shows the save dialog; the chosen path, or null when cancelled. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', { options });
}

/** Shows a message; with a cancel label, resolves true for the first button and false otherwise. */
export function message(text: string, options: MessageDialogOptions = {}): Promise<boolean> {
  return invoke<boolean>('plugin:dialog|message', { message: text, options });
}
