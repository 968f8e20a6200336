export * from './pin';
export { AuthService, authService, isDatabaseCompatible, resetAppData } from './AuthService';
export type { AuthResult, AuthState } from './AuthService';
