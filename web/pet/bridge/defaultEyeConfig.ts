/** The eye projection configuration the page starts with (`window.EYE_CONFIG`): the projector's defaults. */
export { defaultEyeConfig } from '../face/eyeConfig';
